#ifndef ADVANCED_CONFIG_H
#define ADVANCED_CONFIG_H

/// Rarely changed tuning values, read from an optional file in the settings folder.
class ADVANCED_CFG
{
public:
    static const ADVANCED_CFG& GetCfg();

    /// Stack size of tool coroutines, in bytes.
    int m_CoroutineStackSize;

    /// How status panels show item ids: 0 or less not at all, 2 the first 8 characters, else whole.
    int m_DisplayItemIds;

private:
    ADVANCED_CFG();
};

#endif
