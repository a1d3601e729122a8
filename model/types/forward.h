#pragma once
// Classes of higher libraries that components of the data model hold. The model keeps them
// behind pointers so that it depends on none of those libraries.

namespace qb {

// Entity classes of the generated contexts.
class GameEntity;
class InputEntity;
class LiveopsEntity;
class ManageEntity;
class OptionsEntity;
class ProfileEntity;
class ZRCRobotEntity;

// Levels.
class ILevel;
class LevelStructureMutable;
class LevelRuntimeBalance;

// Solver bot: its snapshot of the collector tray.
class CollectorState;

// Views and the meta map.
class IViewController;
class ISkinableObject;

// Goods economy: a goods kind and an amount.
class IWithGoodsItem;

// UI framework.
class IUIFollower;
class IUITriggerHandler;

// Ads: the network's revenue record.
class IAdInfo;

// Services of the application frame; holders keep them as (non-owning) pointers.
class ITimeService;
class IViewService;
class IInputService;
class ICameraService;
class IIOService;
class IApplicationService;
class ISettingsService;
class IUIService;
class IAudioService;
class IVibrationService;
class IAnalyticsService;
class IAdvertisementService;
class INotificationService;
class IFirebaseService;

}  // namespace qb
