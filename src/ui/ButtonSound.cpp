// Button click sound.
#include "ui/ButtonSound.h"

void playButtonClickSound() {}
