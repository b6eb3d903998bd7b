/*
 * On a thread's first call, creates a Pango context on the default cairo font map with fixed
 * options and the zh-cn language, and releases it when the thread exits.
 */
#include "skinui/render/pango/PangoContext.h"

#include <pango/pangocairo.h>

namespace SkinUI {
namespace {

struct ContextHolder {
    PangoContext* context = nullptr;
    ContextHolder()
    {
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        // The language guides Pango's choice of fonts for Han characters.
        pango_context_set_language(context, pango_language_from_string("zh-cn"));
    }
    ~ContextHolder() { g_object_unref(context); }
};

}  // namespace

PangoContext* ThreadPangoContext()
{
    thread_local ContextHolder holder;
    return holder.context;
}

}  // namespace SkinUI
