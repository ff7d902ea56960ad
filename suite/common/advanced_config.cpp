/*
 * Keeps a set of tuning values that a JSON file in the user's settings folder can override. The
 * constructor registers each value in m_entries with its key, type and address and, for some, a
 * range; Load and Save walk that table, so a value takes part once it has an entry. Load changes a
 * value only if the stored one fits, and the others keep what they had. GetCfg gives out one
 * shared instance, from which the geometry library draws its tuning through a callback.
 */
#include <advanced_config.h>

#include <revizi_tuning.h>

#include <limits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <paths.h>
#include <trace_helpers.h>

namespace
{
/// Applies aValue to aParam when its type fits and it lies in range.
void applyValue( const PARAM_CFG& aParam, const nlohmann::json& aValue )
{
    switch( aParam.m_Type )
    {
    case PARAM_CFG_INT:
        // nlohmann's library counts a number written as 5.0 as a float, so it is not taken for an
        // int.
        if( aValue.is_number_integer() )
        {
            // Compared as a double before narrowing: 3000000000 is an integer in JSON but lies
            // above the int maximum of 2147483647, so it is passed over instead of wrapping. A
            // double holds every 32-bit int exactly.
            double value = aValue.get<double>();

            if( value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                && aParam.InRange( value ) )
            {
                aParam.Live<int>() = aValue.get<int>();
            }
        }

        break;

    case PARAM_CFG_DOUBLE:
        // Integers pass this test too, so 96 is taken as well as 96.0.
        if( aValue.is_number() && aParam.InRange( aValue.get<double>() ) )
            aParam.Live<double>() = aValue.get<double>();

        break;

    case PARAM_CFG_BOOL:
        if( aValue.is_boolean() )
            aParam.Live<bool>() = aValue.get<bool>();

        break;

    case PARAM_CFG_WXSTRING:
        if( aValue.is_string() )
            aParam.Live<wxString>() = wxString::FromUTF8( aValue.get<std::string>() );

        break;

    default:
        break;
    }
}


// The counterpart of applyValue: each case writes the JSON type that applyValue accepts, so saved
// values load again. A type without a case gives null, on which Save leaves the key out.
nlohmann::json storedValue( const PARAM_CFG& aParam )
{
    switch( aParam.m_Type )
    {
    case PARAM_CFG_INT:      return aParam.Live<int>();
    case PARAM_CFG_DOUBLE:   return aParam.Live<double>();
    case PARAM_CFG_BOOL:     return aParam.Live<bool>();
    case PARAM_CFG_WXSTRING: return std::string( aParam.Live<wxString>().ToUTF8() );
    default:                 return nullptr;
    }
}
} // namespace


ADVANCED_CFG::ADVANCED_CFG() :
        m_CoroutineStackSize( 256 * 4096 ),
        m_EnableHotkeyDump( false ),
        m_HideVersionFromTitle( false ),
        m_saveCount( 0 )
{
    // Entries come after the start values, as each is given the current value along with the
    // address. The range here runs from 32 * 1024 = 32768 to 64 * 1024 * 1024 = 67108864, and the
    // start value of 256 * 4096 = 1048576 lies inside it.
    m_entries.push_back( PARAM_CFG::Make( wxS( "CoroutineStackSize" ), PARAM_CFG_INT, &m_CoroutineStackSize,
                                    m_CoroutineStackSize, 32 * 1024, 64 * 1024 * 1024 ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "EnableHotkeyDump" ), PARAM_CFG_BOOL, &m_EnableHotkeyDump,
                                    m_EnableHotkeyDump ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "ExtraZoneDisplayModes" ), PARAM_CFG_BOOL,
                                    &m_ExtraZoneDisplayModes, m_ExtraZoneDisplayModes ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "DisplayItemIds" ), PARAM_CFG_INT, &m_DisplayItemIds, m_DisplayItemIds ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "EnableSavedPaneLayouts" ), PARAM_CFG_BOOL, &m_EnableSavedPaneLayouts,
                                          m_EnableSavedPaneLayouts ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "MaxFilesystemWatchers" ), PARAM_CFG_INT, &m_MaxFilesystemWatchers,
                                          m_MaxFilesystemWatchers, 0, 1000000 ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "HideVersionFromTitle" ), PARAM_CFG_BOOL, &m_HideVersionFromTitle,
                                          m_HideVersionFromTitle ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "VcsGitHubApiHost" ), PARAM_CFG_WXSTRING, &m_VcsGitHubApiHost,
                                          m_VcsGitHubApiHost ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "VcsGitLabHost" ), PARAM_CFG_WXSTRING, &m_VcsGitLabHost,
                                          m_VcsGitLabHost ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "VcsPageDebugLog" ), PARAM_CFG_BOOL, &m_VcsPageDebugLog,
                                          m_VcsPageDebugLog ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "TriangulationSimplificationDistance" ), PARAM_CFG_INT,
                                          &m_TriangulationSimplificationDistance,
                                          m_TriangulationSimplificationDistance, 0, 1000000 ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "TriangulationMinimumArea" ), PARAM_CFG_INT, &m_TriangulationMinimumArea,
                                          m_TriangulationMinimumArea, 0, 1000000 ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "EnableCacheFriendlyFracture" ), PARAM_CFG_BOOL,
                                          &m_EnableCacheFriendlyFracture, m_EnableCacheFriendlyFracture ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "ZoomCorrectionBasePpi" ), PARAM_CFG_DOUBLE, &m_ZoomCorrectionBasePpi,
                                          m_ZoomCorrectionBasePpi ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "ShowFileManagerSetting" ), PARAM_CFG_BOOL, &m_ShowFileManagerSetting,
                                          m_ShowFileManagerSetting ) );
    m_entries.push_back( PARAM_CFG::Make( wxS( "ShowCanvasScaleSetting" ), PARAM_CFG_BOOL, &m_ShowCanvasScaleSetting,
                                          m_ShowCanvasScaleSetting ) );
    // Has to follow the last entry, since it walks the table. The result can be ignored: when
    // loading fails, the start values stand.
    Load();

    // The geometry library reads its tuning values through this seam, each time it uses one.
    SetReviziTuningSource(
            []()
            {
                // GetCfg is called inside the callback, not captured outside it. While this
                // constructor runs for the shared instance, GetCfg's static is still being
                // initialised, and entering it again would be undefined.
                const ADVANCED_CFG& cfg = GetCfg();
                return REVIZI_TUNING{ cfg.m_TriangulationSimplificationDistance, cfg.m_TriangulationMinimumArea,
                                      cfg.m_EnableCacheFriendlyFracture };
            } );
}


ADVANCED_CFG& ADVANCED_CFG::GetCfg()
{
    // Built, and the file read, on the first call; C++ lets other threads wait here until that is
    // done.
    static ADVANCED_CFG cfg;
    return cfg;
}


wxString ADVANCED_CFG::GetFilePath()
{
    return wxFileName( PATHS::GetUserSettingsPath(), wxS( "orvil_advanced" ) ).GetFullPath();
}


// A missing file counts as success, because the start values are a valid state. False means a file
// that cannot be opened or holds no JSON object, and then no value has changed.
bool ADVANCED_CFG::Load()
{
    wxString path = GetFilePath();

    if( !wxFileName::FileExists( path ) )
        return true;

    std::ifstream in( path.fn_str(), std::ios::binary );

    if( !in.is_open() )
        return false;

    // The false turns exceptions off: broken text gives a discarded value, which the next test
    // refuses together with arrays and plain numbers.
    nlohmann::json doc = nlohmann::json::parse( in, nullptr, false );

    if( !doc.is_object() )
    {
        wxLogTrace( traceSettings, wxS( "ADVANCED_CFG: %s is not a settings object" ), path );
        return false;
    }

    for( const PARAM_CFG& param : m_entries )
    {
        auto it = doc.find( std::string( param.m_Ident.ToUTF8() ) );

        if( it == doc.end() || !param.m_Pt_param )
            continue;

        applyValue( param, *it );
    }

    return true;
}


bool ADVANCED_CFG::Save()
{
    // Counts attempts, failed ones included.
    ++m_saveCount;

    // Built anew from the table, so keys in the old file that have no entry are not carried over.
    nlohmann::json doc = nlohmann::json::object();

    for( const PARAM_CFG& param : m_entries )
    {
        if( !param.m_Pt_param )
            continue;

        nlohmann::json value = storedValue( param );

        if( !value.is_null() )
            doc[std::string( param.m_Ident.ToUTF8() )] = std::move( value );
    }

    wxString folder = PATHS::GetUserSettingsPath();

    if( !PATHS::EnsurePathExists( folder ) )
        return false;

    wxString target = GetFilePath();
    // Written beside the target and renamed over it at the end, so a failure on the way leaves the
    // previous file whole.
    wxString temp = target + wxS( ".tmp" );

    {
        std::ofstream out( temp.fn_str(), std::ios::binary | std::ios::trunc );

        if( !out.is_open() )
            return false;

        out << doc.dump( 2 ) << "\n";
        // Pushes buffered bytes out before the state is tested; a full disk might otherwise show
        // only on closing.
        out.flush();

        if( !out.good() )
        {
            out.close();
            wxRemoveFile( temp );
            return false;
        }
    }

    // The stream was closed at the end of the block above, so the file is complete when it moves.
    // The true allows an existing target to be replaced.
    if( !wxRenameFile( temp, target, true ) )
    {
        wxLogTrace( traceSettings, wxS( "ADVANCED_CFG: cannot write %s" ), target );
        wxRemoveFile( temp );
        return false;
    }

    return true;
}
