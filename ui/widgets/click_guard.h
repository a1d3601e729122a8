#pragma once
// Guards a button against repeated clicks: each click locks the UI for 100 ms.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui/button.h"
#include "platform/tween/tween.h"

namespace qb {

class ITimer;
class ManageEntity;

class StopSpamClicksState : public engine::Behaviour {
public:
    static constexpr double kBlockMilliseconds = 100.0;

    /// The guard listens while its object is active (the state machine is entered).
    void OnEnable() override { OnStateMachineEnter(); }
    void OnDisable() override { OnStateMachineExit(); }
    void OnDestroy() override { OnStateMachineExit(); }

    void OnStateMachineEnter();
    /// Unblocks and stops listening.
    void OnStateMachineExit();
    void OnClick();
    /// Releases the lock; the guard keeps listening for the next click.
    void Unblock();

    bool blocked() const { return _blocked; }
    bool listening() const { return _listening; }
    std::string TypeName() const override { return "StopSpamClicksState"; }

private:
    ManageEntity* lock() const;
    engine::Handle<engine::Button> _button;
    engine::UIEvent<>::Id _listener = 0;
    bool _listening = false;
    bool _blocked = false;
    ManageEntity* _lock = nullptr;
    int _lockCreation = -1;
    std::shared_ptr<ITimer> _timer;
    tween::TweenPtr _delay;
};

}  // namespace qb
