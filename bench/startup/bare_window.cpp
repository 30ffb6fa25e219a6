// The baseline the shell's start-up is measured against: one GTK window holding one web view,
// configured like window main (size, user agent, sandbox) and nothing else.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "runtime/webkit/start_marks.h"

using runtime::webkit::start_mark;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s URL [TITLE]\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  // The sandbox must be chosen before the first web view exists.
  webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argc > 2 ? argv[2] : "Bare web view");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GdkGeometry hints{};
  hints.min_width = 800;
  hints.min_height = 600;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  start_mark("web-view-created");
  webkit_settings_set_user_agent(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                 "BrindlemarshDesktop/0.1.0 (compatible; Brindlemarsh Desktop)");
  gtk_container_add(GTK_CONTAINER(window), view);
  start_mark("first-load-requested");
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
