/*
 * Hands over to the Register method of six template groups in turn; a new group's templates become
 * loadable through this entry point only once its call is added here.
 */
#include "content/track/TrackContent.h"

#include "content/track/BridgeTemplates.h"
#include "content/track/CornerTemplates.h"
#include "content/track/ParagraphTemplates.h"
#include "content/track/RoadTemplates.h"
#include "content/track/SlopeTemplates.h"
#include "content/track/WallTemplates.h"

namespace content {

void TrackContent::Register() {
    RoadTemplates::Register();
    BridgeTemplates::Register();
    CornerTemplates::Register();
    SlopeTemplates::Register();
    WallTemplates::Register();
    ParagraphTemplates::Register();
}

}  // namespace content
