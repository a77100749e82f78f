// Not a test: the least a GTK 3 program does to show a window, for the
// benchmark's start-up floor (the desktop's own dwell clicker is a GTK 3
// program that can be measured only where it runs).
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(Window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(Window), 226, 44);
  gtk_widget_show(Window);
  gtk_main();
  return 0;
}
