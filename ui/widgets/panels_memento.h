#pragma once
// Hides a set of panels while a screen is shown and brings them back afterwards (or, inverse,
// shows closed ones for the while).
//
//   PanelsMemento memento({"TopPanel"});
//   memento.Observe(window);   // push when it starts showing, pop once it has gone
#include <optional>
#include <string>
#include <vector>

#include "ui/framework/screen_controller.h"

namespace qb {

class IUIFrame;

class PanelsMemento {
public:
    explicit PanelsMemento(std::vector<std::string> panels) : PanelsMemento(false, std::move(panels)) {}
    PanelsMemento(bool inverse, std::vector<std::string> panels);
    ~PanelsMemento();
    PanelsMemento(const PanelsMemento&) = delete;
    PanelsMemento& operator=(const PanelsMemento&) = delete;

    /// Follows `controller` (none: stops following): push on its in transition's start, pop
    /// after its out transition (or at its start when `popPanelsAfterTransition` is false).
    void Observe(IUIScreenController* controller, bool popPanelsAfterTransition = true);
    /// Remembers each panel's state once, then hides the open ones (shows the closed ones).
    void Push(IUIFrame* frame);
    /// Restores what the push changed and forgets the states; a panel never pushed is left alone.
    void Pop(IUIFrame* frame);

    /// The remembered state of panel i; none before a push.
    const std::vector<std::optional<bool>>& wasShown() const { return _wasShown; }
    bool inverse() const { return _inverse; }

private:
    void Detach();
    IUIFrame* FrameOf() const;

    std::vector<std::string> _panels;
    bool _inverse = false;
    std::vector<std::optional<bool>> _wasShown;
    IUIScreenController* _attachedTo = nullptr;
    bool _popPanelsAfterTransition = true;
    IUIScreenController::ScreenEvent::Token _in = 0, _out = 0, _gone = 0;
};

}  // namespace qb
