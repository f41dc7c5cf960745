#pragma once
// A second client of an X server, as a window manager or another program
// is: it finds a program's top-level windows by their titles and sends a
// window what the window system sends when the user clicks the window's
// close box, presses a key on it or clicks in it; it reads the screen back
// and covers part of it with a window of its own. A test program that
// includes this links libxcb (tests/CMakeLists.txt).
#include <xcb/xcb.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace testsupport {

class XClient {
 public:
  // `display` such as ":5"; empty: the DISPLAY of the environment.
  explicit XClient(const QByteArray& display = QByteArray())
      : connection_(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr)) {}
  ~XClient() { xcb_disconnect(connection_); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

  // The close box: WM_DELETE_WINDOW of the protocols the window takes part
  // in, sent to the client that made the window.
  void CloseBox(xcb_window_t window) {
    const xcb_client_message_event_t event =
        Message(window, "WM_PROTOCOLS", Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
    Send(window, &event);
  }
  // One key, pressed and released, on the window.
  void Key(xcb_window_t window, xcb_keysym_t keysym) {
    xcb_key_press_event_t event{};
    event.detail = Keycode(keysym);
    event.time = XCB_CURRENT_TIME;
    event.root = Root();
    event.event = window;
    event.same_screen = 1;
    event.response_type = XCB_KEY_PRESS;
    Send(window, &event);
    event.response_type = XCB_KEY_RELEASE;
    Send(window, &event);
  }

  // A click of the left button at `x`, `y` of the window (its own
  // coordinates), pressed and released.
  void Click(xcb_window_t window, int x, int y) {
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, Root(), int16_t(x), int16_t(y)), nullptr);
    xcb_button_press_event_t event{};
    event.detail = 1;
    event.time = XCB_CURRENT_TIME;
    event.root = Root();
    event.event = window;
    event.child = XCB_NONE;
    event.event_x = int16_t(x);
    event.event_y = int16_t(y);
    event.root_x = at ? at->dst_x : int16_t(x);
    event.root_y = at ? at->dst_y : int16_t(y);
    event.same_screen = 1;
    std::free(at);
    event.response_type = XCB_BUTTON_PRESS;
    Send(window, &event);
    event.response_type = XCB_BUTTON_RELEASE;
    event.state = XCB_BUTTON_MASK_1;
    Send(window, &event);
  }

  // What the screen shows in `area` (root coordinates), as the server holds
  // it: a window that does not paint what it uncovers shows what lay over it.
  QImage Grab(const QRect& area) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr);
    QImage image;
    if (reply && reply->depth == 24 && xcb_get_image_data_length(reply) >= area.width() * area.height() * 4)
      image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                     QImage::Format_RGB32)
                  .copy();
    std::free(reply);
    return image;
  }

  // A window of another program over `area` of the screen, filled with
  // `rgb`, placed as it is (no window manager frames it); 0 when it could
  // not be made. Gone again with Uncover.
  xcb_window_t Cover(const QRect& area, uint32_t rgb) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    const uint32_t values[] = {rgb, 1};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(area.x()),
                      int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection_, window);
    Sync();
    return window;
  }
  void Uncover(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    Sync();
  }

  // The window minimised and restored again as the user does it through the
  // window manager: asked to go iconic (ICCCM) and then to be the active
  // window (EWMH), as a task bar does.
  void Minimise(xcb_window_t window) {
    const uint32_t iconic = 3;
    const xcb_client_message_event_t event = Message(window, "WM_CHANGE_STATE", iconic);
    SendToRoot(&event);
  }
  void Restore(xcb_window_t window) {
    const uint32_t fromTaskBar = 2;
    const xcb_client_message_event_t event =
        Message(window, "_NET_ACTIVE_WINDOW", fromTaskBar, XCB_CURRENT_TIME);
    SendToRoot(&event);
  }
  // True while the window is shown (mapped and its parents too).
  bool Viewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
  }

  // True while a window manager runs on the server (it names itself on the
  // root window, as the standard asks).
  bool WindowManagerRunning() {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool running = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return running;
  }

  // The mapped top-level windows (children of the root, as there is no
  // window manager to frame them), with their titles.
  struct Window {
    xcb_window_t id;
    QString title;
  };
  QList<Window> ShownWindows() {
    QList<Window> found;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, Root()), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
      xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
          connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
      const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (mapped) found.append({children[i], Title(children[i])});
    }
    std::free(tree);
    return found;
  }
  // The window as the X server places it, in the screen's pixels: itself
  // when no window manager framed it, else the frame the window manager put
  // it in (its ancestor that is a child of the root), border included.
  QRect OnScreen(xcb_window_t window) {
    xcb_window_t top = window;
    for (;;) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, top), nullptr);
      if (!tree) return {};
      const xcb_window_t parent = tree->parent;
      const xcb_window_t root = tree->root;
      std::free(tree);
      if (parent == root || parent == XCB_NONE) break;
      top = parent;
    }
    return RootRect(top, true);
  }
  // The window itself (its client area, no frame) on the screen.
  QRect ClientOnScreen(xcb_window_t window) { return RootRect(window, false); }
  // The screen's work area as the window manager gives it (_NET_WORKAREA of
  // the first desktop); the whole screen without a window manager.
  QRect WorkArea() {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, Root(), Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QRect area;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      area = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    std::free(reply);
    if (area.isValid()) return area;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
  }
  // Whether a window manager runs on the screen (it names its check window
  // on the root).
  bool HasWindowManager() {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool found = reply && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return found;
  }

  // The window that has the keyboard's focus (0: none).
  xcb_window_t Focus() {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    const xcb_window_t window = reply ? reply->focus : xcb_window_t(XCB_NONE);
    std::free(reply);
    return window;
  }
  // The window's title (_NET_WM_NAME, UTF-8); "" when it has none.
  QString Title(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024),
        nullptr);
    QString title;
    if (reply)
      title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
    std::free(reply);
    return title;
  }

 private:
  QRect RootRect(xcb_window_t window, bool withBorder) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    if (!geometry) return {};
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, Root(), 0, 0), nullptr);
    QRect rect;
    if (at) {
      const int border = withBorder ? geometry->border_width : 0;
      rect = QRect(at->dst_x - border, at->dst_y - border, geometry->width + 2 * border,
                   geometry->height + 2 * border);
    }
    std::free(at);
    std::free(geometry);
    return rect;
  }
  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }
  // A client message of `type` about the window, with its first two words.
  xcb_client_message_event_t Message(xcb_window_t window, const char* type, uint32_t first,
                                     uint32_t second = 0) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(type);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    return event;
  }
  // A request to the window manager, as the standards send it.
  void SendToRoot(const xcb_client_message_event_t* event) {
    xcb_send_event(connection_, 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(event));
    Sync();
  }
  // Waits until the server has done everything asked so far.
  void Sync() {
    xcb_flush(connection_);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  template <typename Event>
  void Send(xcb_window_t window, const Event* event) {
    static_assert(sizeof(Event) == 32);
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(event));
    xcb_flush(connection_);
  }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
  }
  xcb_keycode_t Keycode(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, uint8_t(count)), nullptr);
    xcb_keycode_t code = 0;
    if (reply) {
      const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
      const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
      for (int i = 0; i < length && code == 0; ++i)
        if (keysyms[i] == keysym) code = xcb_keycode_t(setup->min_keycode + i / reply->keysyms_per_keycode);
    }
    std::free(reply);
    return code;
  }

  xcb_connection_t* connection_;
};

}  // namespace testsupport
