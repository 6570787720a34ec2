/*
 * Builds the card that announces a found treasure and the count badge on the collection button,
 * then wires both into one TreasureCard component. The component sits on a stretched holder under
 * the HUD and keeps pointers to the parts it changes. Card and badge hang from different parents,
 * so each is switched off separately at the end.
 */
#include "content/TreasureCardBuilder.hpp"

#include "content/InterfaceKit.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/ui/TreasureCard.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"

namespace content {

game::TreasureCard& MakeTreasureCard(engine::World& world, engine::SceneObject& hud, engine::SceneObject& button,
                                     game::CollectionSubwindow& collection) {
    engine::SceneObject& holder = MakeHolder(world, hud, "TreasureNews");
    holder.Get<engine::UiRect>()->Stretch();
    auto& news = holder.AddComponent<game::TreasureCard>();
    news.collection = &collection;

    // Under the counters and the buttons, in the middle, far from the thumb; it takes no touches, so a
    // drag that starts on it still steers.
    engine::SceneObject& card = MakeHolder(world, holder, "TreasureCard");
    // BuildGuidanceHints finds this object by the name "TreasureCard" to keep world labels out
    // from under it, so a rename here must be made there too. The full-screen holder has another
    // name, or its whole area would count.
    Place(card, {0.5f, 1.0f}, {0.0f, -300.0f}, {620.0f, 200.0f});
    news.group = &card.AddComponent<engine::CanvasGroup>();
    news.group->blocksTouches = false;
    auto& plate = card.AddComponent<engine::Image>();
    plate.sprite = "panel";
    plate.touchable = false;
    engine::SceneObject& tile = MakeHolder(world, card, "IconTile");
    Place(tile, {0.0f, 0.5f}, {20.0f, 0.0f}, {170.0f, 170.0f});
    tile.Get<engine::UiRect>()->pivot = {0.0f, 0.5f};
    auto& tileImage = tile.AddComponent<engine::Image>();
    tileImage.sprite = "collection_tile";
    tileImage.touchable = false;
    engine::SceneObject& icon = MakeHolder(world, tile, "Icon");
    icon.Get<engine::UiRect>()->sizeOffset = {160.0f, 160.0f};
    news.icon = &icon.AddComponent<engine::Image>();
    news.icon->touchable = false;

    engine::Text& heading = MakeCaption(world, card, "TxtNew", "NEW TREASURE!", 36.0f);
    // The tile spans 20 to 190 across the card, so text starts at 210 and, 390 wide, ends at 600
    // of 620.
    Place(heading.sceneObject(), {0.0f, 0.5f}, {210.0f, 40.0f}, {390.0f, 56.0f});
    heading.sceneObject().Get<engine::UiRect>()->pivot = {0.0f, 0.5f};
    heading.alignment = engine::TextAlignment::Left;
    heading.color = {1.0f, 0.84f, 0.30f, 1.0f};
    news.txtName = &MakeCaption(world, card, "TxtName", "", 56.0f);
    Place(news.txtName->sceneObject(), {0.0f, 0.5f}, {210.0f, -30.0f}, {390.0f, 76.0f});
    news.txtName->sceneObject().Get<engine::UiRect>()->pivot = {0.0f, 0.5f};
    news.txtName->alignment = engine::TextAlignment::Left;
    news.card = &card;

    // On the button's top outer corner, half over its edge, as phones mark what is new.
    engine::SceneObject& badge = MakeHolder(world, button, "Badge");
    // Centred 6 units inside the corner, the 64-unit badge reaches 26 units past each edge.
    Place(badge, {1.0f, 1.0f}, {-6.0f, -6.0f}, {64.0f, 64.0f});
    badge.Get<engine::UiRect>()->pivot = {0.5f, 0.5f};
    auto& dot = badge.AddComponent<engine::Image>();
    dot.sprite = "badge_new";
    dot.touchable = false;
    news.txtBadge = &MakeCaption(world, badge, "TxtCount", "0", 40.0f);
    news.txtBadge->sceneObject().Get<engine::UiRect>()->Stretch();
    news.badge = &badge;

    // The holder stays on, so its component is not switched off with the objects it shows.
    card.SwitchOn(false);
    badge.SwitchOn(false);
    return news;
}

}  // namespace content
