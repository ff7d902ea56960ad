#ifndef ADVANCED_CONFIG_H
#define ADVANCED_CONFIG_H

#include <limits>
#include <stdexcept>
#include <variant>
#include <vector>

#include <wx/string.h>

/// Type codes of advanced configuration parameters.
enum PARAM_CFG_TYPE
{
    PARAM_CFG_INT = 0,      ///< 32-bit signed integer
    PARAM_CFG_DOUBLE = 2,   ///< double
    PARAM_CFG_BOOL = 3,     ///< bool
    PARAM_CFG_WXSTRING = 5  ///< wxString
};

/// One parameter of the advanced configuration: its name (the key in the file), its type code,
/// the address of its live value, its default and, for numbers, its inclusive range.
struct PARAM_CFG
{
    using DEFAULT = std::variant<int, double, bool, wxString>;

    wxString m_Ident;
    int      m_Type = PARAM_CFG_INT;
    void*    m_Pt_param = nullptr;
    DEFAULT  m_Default;
    double   m_Min = std::numeric_limits<double>::lowest();
    double   m_Max = std::numeric_limits<double>::max();

    /// A parameter named aName of type aType, whose live value is at aLive.
    static PARAM_CFG Make( const wxString& aName, int aType, void* aLive, DEFAULT aDefault,
                           double aMin = std::numeric_limits<double>::lowest(),
                           double aMax = std::numeric_limits<double>::max() )
    {
        PARAM_CFG param;
        param.m_Ident = aName;
        param.m_Type = aType;
        param.m_Pt_param = aLive;
        param.m_Default = std::move( aDefault );
        param.m_Min = aMin;
        param.m_Max = aMax;
        return param;
    }

    /// The live value; throws when the parameter has none.
    template <typename T>
    T& Live() const
    {
        if( !m_Pt_param )
            throw std::logic_error( "parameter without a live value" );

        return *static_cast<T*>( m_Pt_param );
    }

    /// The default value; throws std::bad_variant_access when it is not of type T.
    template <typename T>
    const T& Default() const
    {
        return std::get<T>( m_Default );
    }

    /// True when aValue lies within the range of a numeric parameter.
    bool InRange( double aValue ) const { return aValue >= m_Min && aValue <= m_Max; }
};

/// Rarely changed tuning values, read from the file "orvil_advanced" in the settings folder.
class ADVANCED_CFG
{
public:
    static ADVANCED_CFG& GetCfg();

    /// Offers the extra zone display modes (outlines only, triangulation).
    bool m_ExtraZoneDisplayModes = false;

    /// Stack size of tool coroutines, in bytes.
    int m_CoroutineStackSize;

    /// Offers a button that writes the hot key table to a file.
    bool m_EnableHotkeyDump;

    /// How status panels show item ids: 0 or less not at all, 2 the first 8 characters, else whole.
    int m_DisplayItemIds = 0;

    /// Frames re-apply the pane layout saved with their window settings.
    bool m_EnableSavedPaneLayouts = true;

    /// Most folders below a project folder that the project tree watches for changes.
    int m_MaxFilesystemWatchers = 16384;

    /// Leaves the version out of the manager's title and status bar.
    bool m_HideVersionFromTitle;

    /// The hosted-git REST addresses of the version-control page (https origins only) and its
    /// switch for log lines that copy file contents.
    wxString m_VcsGitHubApiHost = wxS( "https://api.github.com" );
    wxString m_VcsGitLabHost = wxS( "https://gitlab.com" );
    bool     m_VcsPageDebugLog = false;

    /// Distance below which the triangulator drops a point; also the maximum error of the
    /// simplification before a retried triangulation.
    int m_TriangulationSimplificationDistance = 30;

    /// An ear with a side whose squared length is below this yields no triangle.
    int m_TriangulationMinimumArea = 50;

    /// Polygons with holes are fractured with the flat edge array rather than one object per edge.
    bool m_EnableCacheFriendlyFracture = true;

    /// The display resolution, in pixels per inch, that a zoom correction of 1.0 stands for.
    double m_ZoomCorrectionBasePpi = DEFAULT_ZOOM_CORRECTION_BASE_PPI;

    static constexpr double DEFAULT_ZOOM_CORRECTION_BASE_PPI = 96.0;

    /// The Common preferences page offers the file manager command.
    bool m_ShowFileManagerSetting = false;

    /// The Common preferences page offers the canvas scale.
    bool m_ShowCanvasScaleSetting = true;

    /// Every parameter, in a fixed order.
    std::vector<PARAM_CFG>&       GetEntries() { return m_entries; }
    const std::vector<PARAM_CFG>& GetEntries() const { return m_entries; }

    /// Full path of the configuration file.
    static wxString GetFilePath();

    /// Reads the file into the live values. A value that is missing, of the wrong type or outside
    /// its parameter's range keeps what the parameter holds. False when the file is unreadable.
    bool Load();

    /// Writes every live value to the file. False when it cannot be written.
    bool Save();

    /// Number of calls to Save so far.
    unsigned SaveCount() const { return m_saveCount; }

private:
    ADVANCED_CFG();

    std::vector<PARAM_CFG> m_entries;
    unsigned               m_saveCount;
};

#endif
