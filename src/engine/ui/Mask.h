#pragma once
// Clips the screen elements below its object to its rectangle: outside it they are neither drawn
// nor met by the pointer. A scroll view's viewport carries one, so rows scrolled out of view do
// not take taps.
#include "engine/scene/Component.h"

/// Clips the elements below it to its own rectangle.
class Mask : public Component {
public:
    static void describe(Describe<Mask>& d) { d.name("Mask"); }
};
