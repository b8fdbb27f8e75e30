// Sprites: the procedural atlas, 9-slice geometry, and the area each fill mode covers.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::UIAtlas;
using engine::UIFillDirection;
using engine::UISprite;
using engine::UISpriteType;
using uitest::Area;

std::shared_ptr<UIAtlas> SmallAtlas() {
    auto atlas = std::make_shared<UIAtlas>();
    EXPECT_TRUE(atlas->AddRoundedRect("button", 40, 30, 10.0f));
    EXPECT_TRUE(atlas->AddCircle("dot", 16, glm::vec4(1, 0, 0, 1)));
    atlas->Build();
    return atlas;
}

TEST(UISpriteTest, TheAtlasPacksShapesWithoutOverlapAndRejectsBadInput) {
    auto atlas = UIAtlas::Default();
    ASSERT_NE(atlas->texture(), nullptr);
    const auto& sprites = atlas->sprites();
    ASSERT_GE(sprites.size(), 11u);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto& a = sprites[i];
        EXPECT_LE(a.x + a.width, atlas->texture()->width());
        EXPECT_LE(a.y + a.height, atlas->texture()->height());
        for (size_t j = i + 1; j < sprites.size(); ++j) {
            const auto& b = sprites[j];
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
    // A circle: opaque in the middle, clear in the corner, half covered on the edge.
    const auto* circle = atlas->GetSprite("circle");
    ASSERT_NE(circle, nullptr);
    const engine::Texture& t = *atlas->texture();
    EXPECT_FLOAT_EQ(t.GetPixel(circle->x + 32, circle->y + 32).a, 1.0f);
    EXPECT_FLOAT_EQ(t.GetPixel(circle->x + 1, circle->y + 1).a, 0.0f);
    const float edge = t.GetPixel(circle->x + 54, circle->y + 9).a;  // 31.8 px from the centre
    EXPECT_GT(edge, 0.1f);
    EXPECT_LT(edge, 0.9f);
    // The reserved white texel.
    const glm::vec2 w = atlas->whiteUv();
    EXPECT_EQ(t.GetPixel(static_cast<int>(w.x * t.width()), static_cast<int>((1.0f - w.y) * t.height())),
              glm::vec4(1.0f));  // v runs up from the bottom row
    EXPECT_EQ(atlas->GetSprite("rounded")->borderLeft, 20);

    UIAtlas bad;
    EXPECT_FALSE(bad.AddCircle("", 10));
    EXPECT_FALSE(bad.AddCircle("c", 0));
    EXPECT_TRUE(bad.AddCircle("c", 10));
    EXPECT_FALSE(bad.AddCircle("c", 10));  // repeated name
    EXPECT_FALSE(bad.AddPixels("p", 2, 2, std::vector<uint8_t>(3)));
    EXPECT_FALSE(bad.SetBorder("missing", 1, 1, 1, 1));
}

// Of the widths that hold the sprites, the smallest texture wins: five 500 x 100 strips stack in one
// column (512 x 576) rather than pairing up in a 1024-wide square's rows (1024 x 320). Once finished,
// the atlas keeps its texture and refuses more sprites or a repack.
TEST(UISpriteTest, TheAtlasTakesTheSmallestTextureAndIsFinishedByReleasingItsSources) {
    engine::LogCapture log;
    UIAtlas atlas;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        ASSERT_TRUE(atlas.AddRoundedRect(name, 500, 100, 8.0f));
    }
    atlas.Build();
    ASSERT_NE(atlas.texture(), nullptr);
    EXPECT_EQ(atlas.texture()->width(), 512);
    EXPECT_EQ(atlas.texture()->height(), 576);
    for (const auto& sprite : atlas.sprites()) {
        EXPECT_LE(sprite.y + sprite.height, atlas.texture()->height()) << sprite.name;
    }

    const engine::Texture* texture = atlas.texture().get();
    const engine::UIAtlasSprite before = *atlas.GetSprite("c");
    // Past the largest side every device samples nothing is repacked.
    UIAtlas wide;
    ASSERT_TRUE(wide.AddRoundedRect("wide", 2100, 10, 2.0f));
    wide.Build();
    EXPECT_EQ(wide.texture(), nullptr);
    EXPECT_TRUE(log.Contains("do not fit in 2048 x 2048"));

    atlas.ReleaseSources();
    EXPECT_TRUE(atlas.sourcesReleased());
    EXPECT_FALSE(atlas.AddCircle("late", 16));
    EXPECT_TRUE(log.Contains("'late' added after the atlas was finished"));
    atlas.Build();
    EXPECT_TRUE(log.Contains("built again after it was finished"));
    EXPECT_EQ(atlas.texture().get(), texture);
    EXPECT_EQ(atlas.GetSprite("late"), nullptr);
    EXPECT_EQ(atlas.GetSprite("c")->uv, before.uv);
}

TEST(UISpriteTest, SlicedKeepsItsBordersAndStretchesTheMiddle) {
    uitest::UIWorld world;
    auto* s = world.Add<UISprite>("s");
    s->atlas = SmallAtlas();
    s->spriteName = "button";
    s->type = UISpriteType::Sliced;
    s->pivot = engine::UIPivot::BottomLeft;
    struct Case {
        int w, h;
        float xs[4], ys[4];
    };
    const Case cases[] = {
        {200, 100, {0, 10, 190, 200}, {0, 10, 90, 100}},
        {20, 100, {0, 10, 10, 20}, {0, 10, 90, 100}},  // exactly two borders wide: no middle column
        {10, 100, {0, 5, 5, 10}, {0, 10, 90, 100}},    // narrower: the borders shrink together
    };
    for (const Case& c : cases) {
        s->SetSize(c.w, c.h);
        engine::UIGeometry g;
        s->Fill(g);
        std::vector<float> xs, ys;
        for (const engine::UIVertex& v : g.vertices) {
            xs.push_back(v.position.x);
            ys.push_back(v.position.y);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        std::vector<float> wantX(c.xs, c.xs + 4), wantY(c.ys, c.ys + 4);
        wantX.erase(std::unique(wantX.begin(), wantX.end()), wantX.end());
        EXPECT_EQ(xs, wantX) << c.w << "x" << c.h;
        EXPECT_EQ(ys, wantY) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(Area(g), static_cast<float>(c.w * c.h));
    }
    // The corner cell samples exactly the sprite's corner (10 of 40 pixels across).
    s->SetSize(200, 100);
    engine::UIGeometry g;
    s->Fill(g);
    const auto* sprite = s->sprite();
    EXPECT_EQ(g.polygonCount(), 9);
    const engine::UIVertex& corner = g.vertices[0];  // bottom left of the bottom left cell
    EXPECT_FLOAT_EQ(corner.uv.x, sprite->uv.x);
    EXPECT_FLOAT_EQ(corner.uv.y, sprite->uv.w);
    EXPECT_FLOAT_EQ(g.vertices[1].uv.x, sprite->uv.x + (sprite->uv.z - sprite->uv.x) * 0.25f);

    s->fillCenter = false;
    engine::UIGeometry hollow;
    s->Fill(hollow);
    EXPECT_EQ(hollow.polygonCount(), 8);
    EXPECT_FLOAT_EQ(Area(hollow), 200.0f * 100.0f - 180.0f * 80.0f);
}

TEST(UISpriteTest, FillAmountsCoverTheirShareOfTheRectangle) {
    uitest::UIWorld world;
    auto* s = world.Add<UISprite>("s");
    s->atlas = SmallAtlas();
    s->spriteName = "dot";
    s->type = UISpriteType::Filled;
    s->SetSize(100, 60);
    struct Case {
        UIFillDirection direction;
        float amount;
        bool invert;
        engine::UIRect bounds;  // of the drawn part, for the linear fills
    };
    const Case cases[] = {
        {UIFillDirection::Horizontal, 0.25f, false, {-50, -30, -25, 30}},
        {UIFillDirection::Horizontal, 0.25f, true, {25, -30, 50, 30}},
        {UIFillDirection::Vertical, 0.5f, false, {-50, -30, 50, 0}},
        {UIFillDirection::Vertical, 0.5f, true, {-50, 0, 50, 30}},
        {UIFillDirection::Horizontal, 1.0f, false, {-50, -30, 50, 30}},
    };
    for (const Case& c : cases) {
        s->fillDirection = c.direction;
        s->fillAmount = c.amount;
        s->invert = c.invert;
        engine::UIGeometry g;
        s->Fill(g);
        ASSERT_EQ(g.polygonCount(), 1);
        engine::UIRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& v : g.vertices) {
            r = engine::UIRect{std::min(r.xMin, v.position.x), std::min(r.yMin, v.position.y),
                               std::max(r.xMax, v.position.x), std::max(r.yMax, v.position.y)};
        }
        EXPECT_EQ(r, c.bounds) << static_cast<int>(c.direction) << " " << c.amount << " " << c.invert;
    }

    // Radial: the area grows with the amount (an eighth, a quarter, ...) and sweeps clockwise from
    // the top; inverted it sweeps the other way.
    s->fillDirection = UIFillDirection::Radial360;
    for (float amount : {0.0f, 0.125f, 0.25f, 0.3f, 0.5f, 0.75f, 0.9f, 1.0f}) {
        s->fillAmount = amount;
        s->invert = false;
        engine::UIGeometry g;
        s->Fill(g);
        // In the rectangle's own fractions the swept area is linear only at multiples of 1/8.
        if (std::fmod(amount * 8.0f, 1.0f) == 0.0f) {
            EXPECT_NEAR(Area(g), 6000.0f * amount, 0.5f) << amount;
        }
        float minX = 1e9f;
        for (const auto& v : g.vertices) {
            minX = std::min(minX, v.position.x);
        }
        if (amount > 0.0f && amount <= 0.5f) {
            EXPECT_GE(minX, -1e-3f) << amount;  // clockwise: the right half first
        }
        s->invert = true;
        engine::UIGeometry mirrored;
        s->Fill(mirrored);
        EXPECT_NEAR(Area(mirrored), Area(g), 0.5f);
        float maxX = -1e9f;
        for (const auto& v : mirrored.vertices) {
            maxX = std::max(maxX, v.position.x);
        }
        if (amount > 0.0f && amount <= 0.5f) {
            EXPECT_LE(maxX, 1e-3f) << amount;
        }
    }
    s->fillAmount = -2.0f;  // clamped: nothing
    engine::UIGeometry none;
    s->Fill(none);
    EXPECT_TRUE(none.empty());
}

TEST(UISpriteTest, AMissingSpriteDrawsNothingAndPixelPerfectTakesTheSpriteSize) {
    uitest::UIWorld world;
    auto* s = world.Add<UISprite>("s");
    s->atlas = SmallAtlas();
    s->spriteName = "nope";
    engine::UIGeometry g;
    s->Fill(g);
    EXPECT_TRUE(g.empty());
    s->SetSprite("button");
    s->MakePixelPerfect();
    EXPECT_EQ(s->width, 40);
    EXPECT_EQ(s->height, 30);
}

}  // namespace
