#include "scores/ListScore.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeDesc.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "scores/FieldItem.h"
#include "scores/LeaderBoard.h"

namespace {
constexpr float kContentHeight = 6025; // fifty rows of 120 and the margins
constexpr float kRowStep = 120;

void setAlpha(Image* image, float a) {
    if (!image) return;
    Color c = image->color;
    c.a = a;
    image->color = c;
}
} // namespace

void ListScore::start() {
    scroll.reset(gameObject().getComponent<ScrollRect>());
    if (scroll) {
        Ref<ListScore> self(this);
        scroll->valueChangedListeners.add([self](Vec2 v) {
            if (self) self->arrows(v);
        });
    }
    if (content) content->sizeDelta = {0, kContentHeight}; // as wide as its anchors, fifty rows tall
    if (!item || !SpawnPoint) {
        scene().log().error("the high-score list " + gameObject().path() +
                            " needs its row template (item) and SpawnPoint");
        return;
    }
    for (int i = 0; i < LeaderBoard::EntryCount; ++i) {
        float y = i == 0 ? 20 : (i == 1 ? 140 : (i == 2 ? 260 : spawnY + kRowStep));
        spawnY = y;
        // Made under SpawnPoint: the offset and SpawnPoint's rotation become the row's own.
        GameObject* row = scene().instantiate(*item, SpawnPoint.get());
        row->setLocalPosition({0, -y, item->localPosition().z});
        row->setLocalRotation(SpawnPoint->rotation());

        LeaderBoard::ScoreEntry e = LeaderBoard::GetEntry(scene().prefs(), i);
        if (auto* f = row->getComponent<FieldItem>()) {
            if (f->playerPosition) f->playerPosition->text = std::to_string(i + 1);
            bool named = !e.name.empty();
            if (f->playerName) f->playerName->text = named ? e.name : "???";
            if (f->playerPoints) f->playerPoints->text = named ? std::to_string(e.score) : "????";
        }
        size_t colour = i <= 2 ? static_cast<size_t>(i) + 1 : 0;
        if (GameObject* back = row->child(0))
            if (auto* img = back->getComponent<Image>(); img && colour < pyjama.size())
                img->color = pyjama[colour];
        if (i <= 2)
            if (GameObject* badge = row->child(2)) {
                badge->setActive(true);
                if (auto* img = badge->getComponent<Image>();
                    img && static_cast<size_t>(i) < imagePositions.size())
                    img->sprite = imagePositions[static_cast<size_t>(i)];
            }
    }
}

void ListScore::arrows(Vec2 value) {
    float v = value.y;
    // The dim arrow is the one with nothing left to scroll to. Positions below 0 count as the
    // bottom end, and exactly 0.95 still brightens both.
    if (v <= 0) {
        setAlpha(topArrow.get(), 0.7f);
        setAlpha(bottomArrow.get(), 0.3f);
    } else if (v <= 0.02f) {
        // Just above the bottom end: left as they were.
    } else if (v <= 0.95f) {
        setAlpha(topArrow.get(), 0.7f);
        setAlpha(bottomArrow.get(), 0.7f);
    } else {
        setAlpha(topArrow.get(), 0.3f);
        setAlpha(bottomArrow.get(), 0.7f);
    }
}

void ListScore::describe(Describe<ListScore>& d) {
    d.GAME_FIELD(SpawnPoint)
        .GAME_FIELD(item)
        .GAME_FIELD(topArrow)
        .GAME_FIELD(bottomArrow)
        .GAME_FIELD(content)
        .GAME_FIELD(pyjama);
    d.GAME_FIELD(imagePositions).GAME_FIELD(spawnY);
}
