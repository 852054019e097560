// varnoxel-icon: the standalone program's icon, cut from the panel's artwork: the square around
// the maker's badge in the middle of the panel, from the background drawn at scale 2, scaled to
// the icon's size with cairo's best filter.
//
//   varnoxel-icon BACKGROUND@200.png SIZE OUTPUT.png
#include <cairo.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The badge's square on the panel, in panel pixels at scale 1 (editor/EditorLayout.h's frame).
constexpr double kLeft = 330.0;
constexpr double kTop = 210.0;
constexpr double kSide = 90.0;
constexpr double kArtworkScale = 2.0;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: varnoxel-icon BACKGROUND@200.png SIZE OUTPUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    cairo_surface_t* background = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(background) != CAIRO_STATUS_SUCCESS || size < 16 || size > 1024) {
        std::fprintf(stderr, "varnoxel-icon: cannot read %s or bad size %s\n", argv[1], argv[2]);
        cairo_surface_destroy(background);
        return 1;
    }
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    cairo_t* cr = cairo_create(icon);
    const double zoom = size / (kSide * kArtworkScale);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, background, -kLeft * kArtworkScale, -kTop * kArtworkScale);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(icon, argv[3]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(icon);
    cairo_surface_destroy(background);
    if (!written) {
        std::fprintf(stderr, "varnoxel-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
