// Button click sound, played through the application manager's sound table.
#include "ui/ButtonSound.h"

#include "app/AppManager.h"

void playButtonClickSound() {
  if (AppManager* manager = AppManager::sharedAppManager()) manager->playSoundEffect("BTN_CLICK");
}
