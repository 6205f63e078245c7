#pragma once

#include <functional>

// Click actions of the three link buttons. Each builds its address anew and asks the desktop to
// open it in the default browser; when nothing can open it, the click simply has no effect.
extern const std::function<void()> openVersionCheck;
extern const std::function<void()> openWebsite;
extern const std::function<void()> openDonatePage;
