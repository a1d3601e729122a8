#pragma once
// Records that profile components hold but other layers define (live-event settings, offer-chain
// slots, screen properties). The profile only stores them, so it needs no more than the names.

namespace qb {

class ICompetitionSettings;  ///< a competition's settings variant (live events)
class IBattlePassSettings;   ///< a battle pass layout (live events)
class IOfferChainSlot;       ///< one drawn slot of the offer chain (offers)
class IWindowProperties;     ///< properties of a window screen (UI framework)
class IPanelProperties;      ///< properties of a panel screen (UI framework)

}  // namespace qb
