import sys, time
sys.path.insert(0,'/work/wt/win2/tests/a11y')
import check_work as c
import tempfile
folder=tempfile.mkdtemp()
open(folder+"/first.skp","w").write("program first;\nbegin\nend.\n")
p=c.start(sys.argv[1],"first.skp",folder)
app=c.find_app()
c.wait_for(lambda: "Program editor 1: first" in c.shown_editors(app), 30)
c.menu_item(app, "File", "New program").queryAction().doAction(0)
time.sleep(1)
c.menu_item(app, "Language", "Skelmar BASIC").queryAction().doAction(0)
ed=[a for a in c.editors(app) if c.showing(a)][0]
source = 'REM basic\nWRITELN("from basic")\nEND\n'
ed.queryEditableText().insertText(0, source, len(source))
c.focus_editor(app)
c.keys("ctrl+Tab")
print(c.shown_editors(app))
c.focus_editor(app)
c.keys("ctrl+Tab")
print(c.shown_editors(app))
ed=[a for a in c.editors(app) if c.showing(a)][0]
print(repr(c.text_of(ed)))
for a in c.nodes(app):
    if c.role(a)=="label" and a.description: print("  label", repr(a.name), a.description)
c.focus_editor(app)
c.keys("ctrl+r")
time.sleep(2)
out=c.named(app,"Output",("text",))
print(repr(c.text_of(out)))
c.stop(p)
