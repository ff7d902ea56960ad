#ifndef ADVANCED_CONFIG_H
#define ADVANCED_CONFIG_H

/// Rarely changed tuning values, read from an optional file in the settings folder.
class ADVANCED_CFG
{
public:
    static const ADVANCED_CFG& GetCfg();

    /// Offers the extra zone display modes (outlines only, triangulation).
    bool m_ExtraZoneDisplayModes = false;

    /// Stack size of tool coroutines, in bytes.
    int m_CoroutineStackSize;

private:
    ADVANCED_CFG();
};

#endif
