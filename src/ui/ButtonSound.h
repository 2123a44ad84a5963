// The click sound every button plays when a click completes.
#pragma once

// Plays "BTN_CLICK" through the application manager.
void playButtonClickSound();
