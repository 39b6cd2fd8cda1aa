#pragma once
// The high-score screen's list: before its first frame it builds fifty rows from a row
// template, one per leaderboard entry, 120 layout units apart under the scroll view's content;
// the first three ranks get their own colours and badges. Two arrows above and below the list
// brighten or dim with the scroll position to hint at more rows. The list is not refreshed while
// the screen is shown.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <vector>

class Image;
class RectTransform;
class ScrollRect;
class Sprite;

class ListScore : public Behaviour {
public:
    Ref<GameObject> SpawnPoint;       ///< parent of the rows; its rotation is every row's
    Ref<GameObject> item;             ///< the row template (carries FieldItem)
    Ref<Image> topArrow, bottomArrow; ///< scroll hints
    Ref<RectTransform> content;       ///< the scroll view's content area
    std::vector<Color> pyjama;        ///< row colours: [0] ranks 4 to 50, [1] rank 1, [2] rank 2, [3] rank 3
    std::vector<std::shared_ptr<const Sprite>> imagePositions; ///< badges of ranks 1, 2 and 3
    Ref<ScrollRect> scroll; ///< the own object's scroll view, taken before the first frame
    float spawnY = 0;       ///< downward offset of the row placed last, layout units

    void start() override;
    /// Sets the arrows' opacity for a scroll position (y: 0 at the bottom end, 1 at the top).
    void arrows(Vec2 value);

    static void describe(Describe<ListScore>& d);
};
