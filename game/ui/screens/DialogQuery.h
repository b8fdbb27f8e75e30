// DialogQuery: one yes/no question behind five templates (exit, quit the run, like the game, rate it,
// thanks). The template gives the texts; `type` decides what the answers do.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include "game/ui/screens/E_QuertyType.h"
#include "game/ui/shell/UIDialog.h"

class DialogQuery : public UIDialog {
public:
    // Runs first when the answer is yes.
    std::function<void()> yesAction;
    E_QuertyType type = E_QuertyType::Rate;
    // The two answers of a question (a note has neither: its one button is the default).
    engine::Ref<engine::GameObject> buttonYes;
    engine::Ref<engine::GameObject> buttonNo;

    void Set(E_QuertyType value, std::function<void()> action);
    void Set(E_QuertyType value);
    void Set() {}

    // Yes: the question's own action, then by type (Rate: the store's rating page, LikeGame: the rate
    // question, Exit: quit the application), then close.
    void YesAction();
    void NoAction();
    // No, the close button and the back key: a no to the like-game question opens the thanks note.
    void CloseAction() override;
    // No where yes leaves (the game, the run), yes where it is the point of asking.
    engine::GameObject* DefaultButton() override;

private:
    bool m_Answered = false;
};
