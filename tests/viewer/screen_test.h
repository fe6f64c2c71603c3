// The screen tests run on a private Xvfb when there is one.
#pragma once

bool ScreenAvailable();

#define LUMORA_REQUIRE_SCREEN()                                               \
  do {                                                                        \
    if (!ScreenAvailable())                                                   \
      GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)"; \
  } while (0)
