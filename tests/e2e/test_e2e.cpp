// The real skelmar window in a virtual X display: it is started with a program file on the
// command line, Ctrl+R is pressed, and the screen must then show the program's drawing, in the
// main window or, after Ctrl+D, in the detached "Canvas Form".

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t ForestGreen = 0x228B22; // the turtle colour "green"

struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB
    size_t count(uint32_t rgb) const
    {
        size_t n = 0;
        for (uint32_t p : pixels)
            n += (p & 0xFFFFFF) == rgb;
        return n;
    }
};

class X {
public:
    X() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~X() { xcb_disconnect(c_); }
    bool ok() const { return screen_ != nullptr; }

    // A viewable top-level window whose name is `title`; 0 when there is none (yet).
    xcb_window_t findWindow(const std::string& title)
    {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr);
        if (!tree)
            return 0;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> hold(tree, &std::free);
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (name(children[i]) != title)
                continue;
            auto* attr = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attr);
            if (viewable)
                return children[i];
        }
        return 0;
    }

    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Where a top-level window's client area is on the screen.
    Rect geometry(xcb_window_t w)
    {
        Rect r;
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, screen_->root, 0, 0), nullptr);
        if (g && t)
            r = {t->dst_x, t->dst_y, g->width, g->height};
        std::free(g);
        std::free(t);
        return r;
    }

    Screen grab()
    {
        Screen s;
        s.width = screen_->width_in_pixels;
        s.height = screen_->height_in_pixels;
        auto* img = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0, s.width, s.height, ~0u), nullptr);
        if (!img)
            return s;
        const int length = xcb_get_image_data_length(img);
        const uint8_t* data = xcb_get_image_data(img);
        s.pixels.resize(static_cast<size_t>(length / 4));
        for (size_t i = 0; i < s.pixels.size(); ++i) // 32 bits per pixel: blue, green, red, pad
            s.pixels[i] = uint32_t(data[4 * i + 2]) << 16 | uint32_t(data[4 * i + 1]) << 8 | data[4 * i];
        std::free(img);
        return s;
    }

    // Gives the window the input focus and types `keysym` with Control held.
    void controlKey(xcb_window_t w, uint32_t keysym)
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_flush(c_);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const xcb_keycode_t control = keycode(0xffe3), key = keycode(keysym);
        constexpr uint16_t ControlMask = XCB_MOD_MASK_CONTROL;
        send(w, XCB_KEY_PRESS, control, 0);
        send(w, XCB_KEY_PRESS, key, ControlMask);
        send(w, XCB_KEY_RELEASE, key, ControlMask);
        send(w, XCB_KEY_RELEASE, control, ControlMask);
        xcb_flush(c_);
    }

private:
    std::string name(xcb_window_t w)
    {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (!r)
            return {};
        std::string s(static_cast<const char*>(xcb_get_property_value(r)),
                      static_cast<size_t>(xcb_get_property_value_length(r)));
        std::free(r);
        return s;
    }

    xcb_keycode_t keycode(uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        if (!map)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        xcb_keycode_t found = 0;
        for (int k = 0; k < count && !found; ++k)
            for (int j = 0; j < map->keysyms_per_keycode; ++j)
                if (syms[k * map->keysyms_per_keycode + j] == keysym)
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        std::free(map);
        return found;
    }

    void send(xcb_window_t w, uint8_t type, xcb_keycode_t code, uint16_t state)
    {
        xcb_key_press_event_t e;
        std::memset(&e, 0, sizeof e);
        e.response_type = type;
        e.detail = code;
        e.time = XCB_CURRENT_TIME;
        e.root = screen_->root;
        e.event = w;
        e.child = XCB_NONE;
        e.state = state;
        e.same_screen = 1;
        xcb_send_event(c_, 0, w, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&e));
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_ = nullptr;
};

// Polls until `done` holds or `seconds` have passed.
template <typename F>
bool waitFor(F done, int seconds)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// How many pixels of a colour lie inside a rectangle of the screen.
size_t countIn(const Screen& s, const X::Rect& r, uint32_t rgb)
{
    size_t n = 0;
    for (int y = std::max(0, r.y); y < std::min(s.height, r.y + r.height); ++y)
        for (int x = std::max(0, r.x); x < std::min(s.width, r.x + r.width); ++x)
            n += (s.pixels[static_cast<size_t>(y * s.width + x)] & 0xFFFFFF) == rgb;
    return n;
}

// The real window started with a program that draws a green blot, once its start-up has
// settled: the screen stops changing once the file is open.
struct BlotWindow : ::testing::Test {
    X x;
    QTemporaryDir dir;
    QProcess app;
    xcb_window_t window = 0;

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; the test is run under xvfb-run";
        ASSERT_TRUE(x.ok()) << "cannot connect to the X display";
        const QString path = QDir(dir.path()).filePath("blot.skp");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("PROGRAM blot;\r\nBEGIN\r\n colour(green);\r\n blot(300)\r\nEND.\r\n");
        }
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The suite runs with the offscreen platform; this window must go to the X display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        app.setProcessEnvironment(env);
        app.start(SKELMAR, {path});
        ASSERT_TRUE(app.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return (window = x.findWindow("Skelmar Programming System")) != 0; }, 30))
            << "the window did not appear";
        std::vector<uint32_t> last;
        waitFor(
            [&] {
                Screen s = x.grab();
                const bool settled = s.pixels == last;
                last = std::move(s.pixels);
                return settled;
            },
            20);
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
    }
};

} // namespace

TEST_F(BlotWindow, CtrlRRunsTheFileNamedOnTheCommandLineAndTheCanvasShowsTheDrawing)
{
    EXPECT_LT(x.grab().count(ForestGreen), 100u) << "something green before the run";

    x.controlKey(window, 'r');
    // A blot of radius 300 on the 1000-unit canvas, shown at half size: about 70000 pixels.
    size_t green = 0;
    EXPECT_TRUE(waitFor([&] { return (green = x.grab().count(ForestGreen)) > 40000; }, 30))
        << "green pixels on the screen: " << green;
}

TEST_F(BlotWindow, CtrlDDetachesTheCanvasAndTheDrawingAppearsInTheCanvasForm)
{
    x.controlKey(window, 'd');
    xcb_window_t form = 0;
    ASSERT_TRUE(waitFor([&] { return (form = x.findWindow("Canvas Form")) != 0; }, 20))
        << "Ctrl+D did not show the canvas window";
    const X::Rect area = x.geometry(form);
    EXPECT_GE(area.width, 542);
    EXPECT_GE(area.height, 542);
    EXPECT_LT(countIn(x.grab(), area, ForestGreen), 100u) << "something green before the run";

    x.controlKey(window, 'r');
    // A blot of radius 300 on the 1000-unit canvas, shown 542 pixels wide: about 83000 pixels.
    size_t green = 0;
    EXPECT_TRUE(waitFor([&] { return (green = countIn(x.grab(), x.geometry(form), ForestGreen)) > 60000; }, 30))
        << "green pixels in the Canvas Form: " << green;
}
