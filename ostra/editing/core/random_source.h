#pragma once
// The random numbers of the effects: clock-seeded in the program, fixed seeds in tests.

#include <cstdint>
#include <random>

namespace ostra::edit {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in [0, n); 0 when n is 0 or less.
    virtual int random(int n) = 0;
};

class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(std::uint32_t seed) : engine_(seed) {}
    // Seeded from the clock.
    SeededRandomSource();
    int random(int n) override
    {
        if (n <= 0) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

}  // namespace ostra::edit
