// The countdown before a paused run goes on: a routine on real time.
#include "game/ui/screens/ResumeCountdown.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"

void ResumeCountdown::Begin(std::function<void()> done) {
    StopRoutine(m_Count);
    m_Done = std::move(done);
    gameObject().SetActive(true);
    m_Count = StartRoutine(Count());
}

void ResumeCountdown::Stop() {
    StopRoutine(m_Count);
    m_Done = nullptr;
    num = 0;
    gameObject().SetActive(false);
}

void ResumeCountdown::ShowNum() {
    if (engine::UILabel* label = labelCount.Get()) {
        label->text = std::to_string(num);
    }
    if (engine::TweenScale* pop = tweenPop.Get()) {
        pop->ResetToBeginning();
        pop->PlayForward();
    }
}

engine::Routine ResumeCountdown::Count() {
    for (num = kFrom; num > 0; --num) {
        ShowNum();
        co_await engine::RealSeconds{kStepSeconds};
    }
    // Moved out first: the action closes the dialog this countdown belongs to.
    std::function<void()> done = std::move(m_Done);
    m_Done = nullptr;
    if (done) {
        done();
    }
}
