#include "platform/render/Node.h"

namespace render {

Color backdropTint(int style)
{
    // Strong enough that white or black text stays readable over any wallpaper.
    if (style == 2020)
        return { 1, 1, 1, 0.6 };
    return { 0, 0, 0, 0.5 };
}

}
