// The floor a later launch is compared with: a program that only initialises the toolkit (which
// opens the display) and exits.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  return gtk_init_check(&argc, &argv) ? 0 : 1;
}
