// The publisher services set-up: one call with no arguments at start. On our hosts it does nothing
// but count, so a test can see the game made it exactly once.
#pragma once

namespace engine {

class PublisherServices {
public:
    static void Initialize();
    static int initializeCount();
};

}  // namespace engine
