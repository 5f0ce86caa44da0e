/*
 * Builds the Language menu, applies a language to the whole window, and adapts the current program
 * when the user picks another one. setLanguage only switches the window, its editors, the symbol
 * tables and the help; chooseLanguage calls it and then decides what becomes of the program. build
 * has to run first, because the other methods use the menu's items without testing them.
 */
#include "languagemenu.h"

#include "examplelibrary.h"
#include "files.h"
#include "glassbox.h"
#include "helpmenu.h"
#include "languages.h"
#include "quickhelp.h"
#include "sourceeditor.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <string>

namespace skelmar::environment {

namespace {
QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

LanguageMenu::LanguageMenu(Workbench& bench, WindowServices& window, GlassBox& glass, HelpMenu& help, QLabel* label,
                           QObject* parent)
    : QObject(parent), bench_(bench), window_(window), glass_(glass), help_(help), label_(label)
{
}

std::vector<QAction*> LanguageMenu::build(QMenuBar* bar)
{
    std::vector<QAction*> idleOnly;
    menu_ = bar->addMenu(QStringLiteral("&Language"));
    group_ = new QActionGroup(this);
    for (int l = Pascal; l <= Python; ++l) {
        const LanguageRow& r = languageRow(l);
        QAction* a = menu_->addAction(QString::fromLatin1(r.dialect));
        a->setObjectName(QString::fromLatin1((std::string("language") + r.name).c_str()));
        const QString keys = QString::fromLatin1(r.shortcut);
        if (!keys.isEmpty())
            a->setShortcut(QKeySequence(keys));
        connect(a, &QAction::triggered, this, [this, l] { chooseLanguage(l); });
        a->setCheckable(true);
        // The group is exclusive by default, so checking one language unchecks the one before it.
        group_->addAction(a);
        items_[static_cast<size_t>(l)] = a;
        idleOnly.push_back(a);
    }
    bar_ = bar->addAction(QStringLiteral("| "));
    bar_->setEnabled(false);
    menu_->setObjectName(QStringLiteral("languageMenu"));
    return idleOnly;
}

void LanguageMenu::setShown(bool shown)
{
    menu_->menuAction()->setVisible(shown);
    bar_->setVisible(shown);
}

void LanguageMenu::setLanguage(int language)
{
    // A number outside the known languages becomes Pascal before it can index items_.
    if (!validLanguage(language))
        language = Pascal;
    bench_.settings.language = language;
    // setChecked does not emit triggered, so chooseLanguage is not entered from here.
    items_[static_cast<size_t>(language)]->setChecked(true);
    label_->setText(latin1(environment::languageLabel(language)));
    for (int s = 0; s < SlotCount; ++s)
        window_.editor(s)->setLanguage(language);
    bench_.tables.symbols.useLanguage(static_cast<compiler::Language>(language));
    glass_.quickHelp()->setLanguage(language);
}

void LanguageMenu::chooseLanguage(int language)
{
    if (!window_.idle()) {
        // The click has already moved the mark to the refused language, so it goes back to the
        // current one.
        items_[static_cast<size_t>(bench_.language())]->setChecked(true);
        return;
    }
    const int s = bench_.currentSlot;
    // The comparison is with the language of the slot's program, not the window's; slot 0 never
    // counts as differing.
    const bool otherLanguage = s != 0 && bench_.progs[static_cast<size_t>(s)].language != language;
    setLanguage(language);
    // An empty slot holds no program of its own language yet: it takes the one chosen, so that
    // what is typed there next compiles in it also after leaving the tab and coming back.
    if (otherLanguage && window_.editor(s)->toPlainText().isEmpty()) {
        bench_.progs[static_cast<size_t>(s)].language = language;
        window_.updateTabCaption(s);
    }
    // The program itself is replaced only if its language differs and the option is on; choosing
    // Java never replaces it.
    if (!otherLanguage || language == Java || !bench_.settings.examplesLanguageSwitch)
        return;
    const Tprog& p = bench_.progs[static_cast<size_t>(s)];
    // -1 marks a skeleton. An unedited one is replaced in its own slot; an edited one is kept, and
    // the new skeleton goes into the slot findSlot makes current, so currentSlot is read again. A
    // positive number is a built-in example, so 12 loads example 12 in the new language. With 0
    // the program stays as it is.
    if (p.example == -1) {
        if (!window_.editor(s)->document()->isModified())
            window_.putSkeleton(s);
        else if (window_.findSlot(true))
            window_.putSkeleton(bench_.currentSlot);
    } else if (p.example > 0 && !bench_.settings.helpExamplesFromFiles) {
        // loadExample would ignore a missing example silently, so the user is told here.
        if (!tools::exampleAvailable(language, p.example))
            window_.showMessageBox(QStringLiteral("Example \"%1\" is not yet available in %2")
                                       .arg(latin1(tools::exampleName(language, p.example)),
                                            latin1(languageRow(language).name)));
        else
            help_.loadExample(language, p.example);
    }
}

} // namespace skelmar::environment
