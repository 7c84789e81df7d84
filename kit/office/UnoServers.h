#pragma once
// Private to the office layer: the UNO server objects.
#include "kit/office/CalcServer.h"
#include "kit/office/UnoSupport.h"
#include "kit/office/WordServer.h"
#include <com/sun/star/frame/XDesktop2.hpp>
#include <memory>

namespace office::uno {

std::unique_ptr<WordServer> makeWordServer(Reference<css::frame::XDesktop2> desktop);
std::unique_ptr<CalcServer> makeCalcServer(Reference<css::frame::XDesktop2> desktop);

} // namespace office::uno
