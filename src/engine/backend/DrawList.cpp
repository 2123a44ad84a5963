// DrawList: helpers that fill the common command kinds.
#include "engine/backend/DrawList.h"

namespace ve {

// Appends rectangles and clip brackets to one vector in call order, the order in which a backend
// runs them; a pushClip holds until its popClip, and fields a command's kind does not use keep
// their defaults.
void DrawList::addSolidRect(const AffineTransform& transform, float width, float height, Color4B color)
{
    DrawCommand command;
    command.kind = DrawCommand::Kind::SolidRect;
    command.transform = transform;
    command.width = width;
    command.height = height;
    command.color = color;
    m_commands.push_back(command);
}

void DrawList::pushClip(const Rect& framePixels)
{
    DrawCommand command;
    command.kind = DrawCommand::Kind::PushClip;
    command.clip = framePixels;
    m_commands.push_back(command);
}

void DrawList::popClip()
{
    DrawCommand command;
    command.kind = DrawCommand::Kind::PopClip;
    m_commands.push_back(command);
}

}  // namespace ve
