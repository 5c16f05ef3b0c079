#pragma once

// The renderer: draws render trees (Node.h) into a Framebuffer with Cairo and
// Pango, measures text (Text.h) and decodes images (Image.h).

#include "platform/render/Framebuffer.h"
#include "platform/render/Image.h"
#include "platform/render/Node.h"
#include "platform/render/Text.h"
#include "platform/render/Types.h"
