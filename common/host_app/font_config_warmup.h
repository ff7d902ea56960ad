#ifndef FONT_CONFIG_WARMUP_H
#define FONT_CONFIG_WARMUP_H

/// The font configuration (the configuration files and every font's cached description), read on
/// a thread of its own. The toolkit reads it on its own thread only when the first window is made,
/// and the window's first font waits for that; read while the program starts, it is there by then.
///
/// The reading looks at the environment and the locale, which the toolkit's start (setlocale) and
/// the program's (its environment variables) change; it must not meet them. So the thread is made
/// at the top of main (made later, it would wait for the git library's loading, which holds the
/// loader's lock) and reads once StartFontConfigWarmup says the start has set both.
void PrepareFontConfigWarmup();

/// Lets the prepared thread read the font configuration; without one, starts a thread that does.
/// Later calls do nothing.
void StartFontConfigWarmup();

#endif
