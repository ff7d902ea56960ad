/*
 * Turns a frame type into the spelling of its enumerator. A value with no case of its own gives an
 * empty string, not null, so callers can print or compare the result directly. The strings are
 * literals: they stay valid for the whole run and must not be freed.
 */
#include <frame_type.h>

const char* FrameTypeName( FRAME_T aType )
{
    switch( aType )
    {
    case FRAME_SCH:                  return "FRAME_SCH";
    case FRAME_SYMBOL_EDITOR:        return "FRAME_SYMBOL_EDITOR";
    case FRAME_SYMBOL_BROWSER:       return "FRAME_SYMBOL_BROWSER";
    case FRAME_SIMULATOR:            return "FRAME_SIMULATOR";
    case FRAME_SCH_DIFF_VIEWER:      return "FRAME_SCH_DIFF_VIEWER";
    case FRAME_MBSCH:                return "FRAME_MBSCH";
    case FRAME_PCB_EDITOR:           return "FRAME_PCB_EDITOR";
    case FRAME_FOOTPRINT_EDITOR:     return "FRAME_FOOTPRINT_EDITOR";
    case FRAME_FOOTPRINT_BROWSER:    return "FRAME_FOOTPRINT_BROWSER";
    case FRAME_3D_VIEWER:            return "FRAME_3D_VIEWER";
    case FRAME_GERBER_VIEWER:        return "FRAME_GERBER_VIEWER";
    case FRAME_DRAWING_SHEET_EDITOR: return "FRAME_DRAWING_SHEET_EDITOR";
    case FRAME_IMAGE_CONVERTER:      return "FRAME_IMAGE_CONVERTER";
    case FRAME_CALCULATOR:           return "FRAME_CALCULATOR";
    case FRAME_AGENT:                return "FRAME_AGENT";
    case FRAME_TERMINAL:             return "FRAME_TERMINAL";
    case FRAME_VCS:                  return "FRAME_VCS";
    case FRAME_PROJECT_MANAGER:      return "FRAME_PROJECT_MANAGER";
    // This default also keeps compilers from warning about an enumerator without a case, so a new
    // frame type needs its line added by hand.
    default:                         return "";
    }
}
