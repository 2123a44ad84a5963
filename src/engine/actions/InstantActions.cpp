// InstantActions: the target is kept alive by the action manager while these run, so a
// callback may remove or release the node safely.
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace ve {

CallFunc* CallFunc::create(std::function<void()> function)
{
    return makeAction<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function)
{
    m_function = std::move(function);
    return true;
}

void CallFunc::update(float)
{
    if (m_function) {
        auto function = m_function;  // the call may release this action
        function();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    return makeAction<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function)
{
    m_function = std::move(function);
    return true;
}

void CallFuncN::update(float)
{
    if (m_function && m_target) {
        auto function = m_function;
        function(m_target);
    }
}

Show* Show::create()
{
    return makeAction<Show>();
}

void Show::update(float)
{
    if (m_target) {
        m_target->setVisible(true);
    }
}

Hide* Hide::create()
{
    return makeAction<Hide>();
}

void Hide::update(float)
{
    if (m_target) {
        m_target->setVisible(false);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    return makeAction<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup)
{
    m_cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float)
{
    if (m_target) {
        m_target->removeFromParentAndCleanup(m_cleanup);
    }
}

}  // namespace ve
