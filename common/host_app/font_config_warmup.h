#ifndef FONT_CONFIG_WARMUP_H
#define FONT_CONFIG_WARMUP_H

/// Starts reading the font configuration (the configuration files and every font's cached
/// description) on a thread of its own. The toolkit reads it on its own thread only when the first
/// window is made, and the window's first font waits for that; started at the top of main, the
/// reading runs while the toolkit starts and is done by then. Later calls do nothing.
void StartFontConfigWarmup();

#endif
