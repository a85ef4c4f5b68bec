#pragma once

namespace korvane {

// The window's looks: the skin chosen on the settings page and the pictures of its tool bars.
class Looks {
public:
    virtual ~Looks() = default;
    virtual void applySkin(int item) = 0;  // item of the skin choice; -1 switches nothing
    virtual void loadToolbarImages() = 0;
};

// Until the looks exist: the toolkit's own style, no tool-bar pictures.
class PlainLooks final : public Looks {
public:
    void applySkin(int) override {}
    void loadToolbarImages() override {}
};

}  // namespace korvane
