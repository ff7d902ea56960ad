#ifndef FONT_CONFIG_WARMUP_H
#define FONT_CONFIG_WARMUP_H

/// Starts reading the font configuration (the configuration files and every font's cached
/// description) on a thread of its own. The toolkit reads it on its own thread only when the first
/// window is made, and the window's first font waits for that; started before the window is made,
/// the reading is done by then. Later calls do nothing.
///
/// Call it only once the toolkit has started and the program has set its environment variables:
/// the reading looks at the environment and the locale, which setenv and setlocale on another
/// thread (the toolkit's start sets the locale, the program's start its variables) can change or
/// free under it.
void StartFontConfigWarmup();

#endif
