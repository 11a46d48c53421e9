#pragma once
// What the analysis tells whoever shows its progress: start(total) once, then one step(text) per
// stage, in order. The window layer shows a progress dialog; tests record the steps.
#include <string>

namespace vorrel {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(int total) = 0;
    virtual void step(const std::string& text) = 0;
};

// Shows nothing.
class NoProgress : public Progress {
public:
    void start(int) override {}
    void step(const std::string&) override {}
};

}  // namespace vorrel
