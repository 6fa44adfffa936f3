// The other side of a desktop drag, as a file manager or a host would be: a small
// window at a given place that either offers one file by dragging or takes a drop.
//
//   DndPeer source X Y FILE   offers FILE as text/uri-list when dragged from the window
//   DndPeer target X Y OUT    writes the text/uri-list of a drop into OUT
//   DndPeer silent X Y OUT    takes a drop, creates OUT, and never answers
//
// It prints "ready" once its window is on screen, and ends after one drag.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string fileArgument;

void offer (GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer)
{
    auto* uri = g_filename_to_uri (fileArgument.c_str(), nullptr, nullptr);
    gchar* uris[] = { uri, nullptr };
    gtk_selection_data_set_uris (data, uris);
    g_free (uri);
}

void received (GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time, gpointer)
{
    const auto* bytes = gtk_selection_data_get_data (data);
    const auto length = gtk_selection_data_get_length (data);
    const std::string part = fileArgument + ".part";

    if (auto* out = std::fopen (part.c_str(), "wb"))
    {
        if (bytes != nullptr && length > 0)
            std::fwrite (bytes, 1, static_cast<size_t> (length), out);

        std::fclose (out);
        std::rename (part.c_str(), fileArgument.c_str());
    }

    gtk_drag_finish (context, length > 0, FALSE, time);
    g_timeout_add (
        300, [] (gpointer) -> gboolean
        { gtk_main_quit(); return G_SOURCE_REMOVE; },
        nullptr);
}

gboolean mapped (GtkWidget*, GdkEvent*, gpointer)
{
    std::printf ("ready\n");
    std::fflush (stdout);
    return FALSE;
}
} // namespace

int main (int argc, char** argv)
{
    gdk_set_allowed_backends ("x11");

    if (argc != 5 || ! gtk_init_check (nullptr, nullptr))
        return 2;

    const std::string mode (argv[1]);
    fileArgument = argv[4];

    auto* window = gtk_window_new (GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size (GTK_WINDOW (window), 200, 200);
    gtk_window_move (GTK_WINDOW (window), std::atoi (argv[2]), std::atoi (argv[3]));
    auto* area = gtk_event_box_new();
    gtk_container_add (GTK_CONTAINER (window), area);

    GtkTargetEntry uriList { const_cast<gchar*> ("text/uri-list"), 0, 0 };

    if (mode == "source")
    {
        gtk_drag_source_set (area, GDK_BUTTON1_MASK, &uriList, 1, GDK_ACTION_COPY);
        g_signal_connect (area, "drag-data-get", G_CALLBACK (offer), nullptr);
        g_signal_connect (area, "drag-end", G_CALLBACK (+[] (GtkWidget*, GdkDragContext*, gpointer)
                                                        { gtk_main_quit(); }),
                          nullptr);
    }
    else if (mode == "target")
    {
        gtk_drag_dest_set (area, GTK_DEST_DEFAULT_ALL, &uriList, 1, GDK_ACTION_COPY);
        g_signal_connect (area, "drag-data-received", G_CALLBACK (received), nullptr);
    }
    else if (mode == "silent")
    {
        gtk_drag_dest_set (area, GTK_DEST_DEFAULT_MOTION, &uriList, 1, GDK_ACTION_COPY);
        g_signal_connect (area, "drag-drop", G_CALLBACK (+[] (GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer)
                                                         {
                                                             // Takes the drop, notes it in OUT, and never asks for the data or says it is done.
                                                             if (auto* out = std::fopen (fileArgument.c_str(), "wb"))
                                                                 std::fclose (out);

                                                             return TRUE;
                                                         }),
                          nullptr);
    }
    else
    {
        return 2;
    }

    g_signal_connect (window, "map-event", G_CALLBACK (mapped), nullptr);
    g_signal_connect (window, "destroy", G_CALLBACK (gtk_main_quit), nullptr);
    gtk_widget_show_all (window);
    gtk_main();
    return 0;
}
