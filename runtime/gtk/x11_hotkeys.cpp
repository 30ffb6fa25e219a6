/*
 * Grabs key combinations on the X11 root window and reports their presses and releases. add turns
 * a Hotkey into a keycode and modifier mask and grabs it once per CapsLock and NumLock variant
 * inside an X error trap. On its first success it installs a GDK filter that reads the grabs
 * through g_grabs. remove ungrabs the same variants and drops the entry. Handlers run from the
 * filter during GTK's event dispatch, and an exception escaping one ends the program.
 */
#include "runtime/gtk/x11_hotkeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cctype>
#include <exception>
#include <string>
#include <utility>

#include "framework/base/fatal.h"

// Xlib names its result type like the framework's.
#undef Status

namespace runtime::gtk {
namespace {

using framework::make_error;

// The modifiers a grab compares; Lock and NumLock are grabbed as variants instead.
constexpr unsigned kComparedModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// Maps the framework's modifier bits onto the core X masks, alt to Mod1 and super to Mod4; e.g.
// shift|alt gives ShiftMask|Mod1Mask, and other bits are dropped.
unsigned x_modifiers(std::uint8_t modifiers) {
  auto has = [&](framework::core::HotkeyModifier m) {
    return (modifiers & static_cast<std::uint8_t>(m)) != 0;
  };
  unsigned mask = 0;
  if (has(framework::core::HotkeyModifier::shift)) mask |= ShiftMask;
  if (has(framework::core::HotkeyModifier::control)) mask |= ControlMask;
  if (has(framework::core::HotkeyModifier::alt)) mask |= Mod1Mask;
  if (has(framework::core::HotkeyModifier::super)) mask |= Mod4Mask;
  return mask;
}

// Finds which of the eight modifier slots holds the Num_Lock key and returns its bit; 0 when no
// slot holds it, the key has no keycode or the map cannot be read.
unsigned num_lock_mask(Display* display) {
  unsigned mask = 0;
  KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return 0;
  for (int m = 0; m < 8; ++m)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (num_lock != 0 && map->modifiermap[m * map->max_keypermod + k] == num_lock) mask = 1u << m;
  XFreeModifiermap(map);
  return mask;
}

// The combination is grabbed with every state of CapsLock and NumLock, so either being on
// does not hide it.
void for_each_variant(Display* display, unsigned modifiers,
                      const std::function<void(unsigned)>& action) {
  const unsigned num = num_lock_mask(display);
  // E.g. Control with a NumLock bit gives four grabs: Control, Control|Lock, Control|NumLock and
  // Control|Lock|NumLock; with no NumLock bit the loop stops after Control|Lock.
  for (unsigned extra : {0u, static_cast<unsigned>(LockMask), num, LockMask | num}) {
    action(modifiers | extra);
    if (num == 0 && extra != 0) break;  // no NumLock modifier: only Lock is a variant
  }
}

// Points at the map of the object whose add installed the filter; while it is null the filter
// passes every event on.
std::map<framework::core::HotkeyId, X11Hotkeys::Grab>* g_grabs = nullptr;

// An exception cannot pass through GDK's C dispatch, so a failing handler becomes a fatal error.
void deliver(X11Hotkeys::Grab& grab, framework::core::HotkeyState state) {
  try {
    grab.on_event(state);
  } catch (const std::exception& e) {
    framework::base::fatal_error(std::string("a shortcut handler failed: ") + e.what());
  }
}

GdkFilterReturn key_filter(GdkXEvent* native, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(native);
  if (!g_grabs || (event->type != KeyPress && event->type != KeyRelease))
    return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = event->xkey;
  if (key.window != DefaultRootWindow(key.display)) return GDK_FILTER_CONTINUE;
  for (auto& [id, grab] : *g_grabs) {
    if (grab.keycode != key.keycode) continue;
    if (event->type == KeyPress) {
      // Lock and NumLock bits are masked off before comparing: a press with state Control|Lock
      // matches a grab made with Control.
      if ((key.state & kComparedModifiers) != grab.modifiers) continue;
      grab.down = true;
      deliver(grab, framework::core::HotkeyState::pressed);
    } else if (grab.down) {
      // Matched by key alone: the modifiers may have been let go first.
      grab.down = false;
      deliver(grab, framework::core::HotkeyState::released);
    }
    // The first grab with this keycode that gets this far ends the search, and the event goes no
    // further in GDK.
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

bool X11Hotkeys::available() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display);
}

framework::Result<framework::core::HotkeyId> X11Hotkeys::add(
    const framework::core::Hotkey& hotkey,
    std::function<void(framework::core::HotkeyState)> on_event) {
  if (!available()) return make_error("global shortcuts need an X11 display");
  GdkDisplay* gdk_display = gdk_display_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  // The key becomes a one-character keysym name, lower-cased so 'A' and 'a' name the same key.
  const char name[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(hotkey.key))), 0};
  KeySym sym = XStringToKeysym(name);
  KeyCode keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  // A key with no keysym, or a keysym on no key of the current keymap, cannot be grabbed.
  if (keycode == 0) return make_error(std::string("no key for `") + hotkey.key + "`");
  const unsigned modifiers = x_modifiers(hotkey.modifiers);
  Window root = DefaultRootWindow(display);

  gdk_x11_display_error_trap_push(gdk_display);
  for_each_variant(display, modifiers, [&](unsigned mods) {
    XGrabKey(display, keycode, mods, root, False, GrabModeAsync, GrabModeAsync);
  });
  // XSync makes the server report any grab error before the trap is popped.
  XSync(display, False);
  const int error = gdk_x11_display_error_trap_pop(gdk_display);
  if (error != 0) {
    // Whatever variants were granted are given back.
    gdk_x11_display_error_trap_push(gdk_display);
    for_each_variant(display, modifiers,
                     [&](unsigned mods) { XUngrabKey(display, keycode, mods, root); });
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
    // BadAccess means another client already grabs this combination.
    if (error == BadAccess) return make_error(framework::core::kHotkeyHeldElsewhere);
    char text[256] = {};
    XGetErrorText(display, error, text, sizeof text);
    return make_error(text);
  }

  if (!filter_installed_) {
    // Held keys then repeat as presses alone, without a release before each.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    g_grabs = &grabs_;
    gdk_window_add_filter(nullptr, key_filter, nullptr);
    filter_installed_ = true;
  }
  // Ids start at 1 and are never reused by this object.
  framework::core::HotkeyId id = next_id_++;
  grabs_.emplace(id, Grab{keycode, modifiers, false, std::move(on_event)});
  return id;
}

framework::Status X11Hotkeys::remove(framework::core::HotkeyId id) {
  auto it = grabs_.find(id);
  if (it == grabs_.end()) return make_error("no shortcut with id " + std::to_string(id));
  GdkDisplay* gdk_display = gdk_display_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  gdk_x11_display_error_trap_push(gdk_display);
  for_each_variant(display, it->second.modifiers, [&](unsigned mods) {
    XUngrabKey(display, it->second.keycode, mods, DefaultRootWindow(display));
  });
  // Ungrab errors are ignored; the entry goes regardless.
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  grabs_.erase(it);
  return {};
}

}  // namespace runtime::gtk
