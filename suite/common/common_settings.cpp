/*
 * Ties each settings field to a dotted path in a JSON document and to its default value. The
 * constructors register fields through addParam; some lists and maps get a parameter class here
 * that checks their shape, with Load reading the document, Store writing it and SetDefault
 * emptying the member. These parameters work straight on members of the settings object through
 * raw pointers, so that object must outlive them and stay in place. The static getters at the end
 * answer from the program's live settings when there are any, and otherwise from a freshly built
 * object.
 */
#include <common_settings.h>
#include <app_settings.h>
#include <pgm_base.h>

#include <nlohmann/json.hpp>

namespace
{
/// The value at a two-part path "group.key" of a settings document, or null.
const nlohmann::json* settingsValueAt( const nlohmann::json& aDocument, const std::string& aPath )
{
    // Only the first dot splits the path: "dialogs.saved_states" becomes "/dialogs/saved_states",
    // and "a.b.c" would become "/a/b.c". A path with no dot would use its whole text for both
    // parts, because npos + 1 wraps to 0.
    nlohmann::json::json_pointer ptr( "/" + aPath.substr( 0, aPath.find( '.' ) ) + "/"
                                      + aPath.substr( aPath.find( '.' ) + 1 ) );
    // contains is asked first because at throws on a missing path. The pointer looks into
    // aDocument and lasts only while that value stays there.
    return aDocument.contains( ptr ) ? &aDocument.at( ptr ) : nullptr;
}


/// The value at a two-part path "group.key", made when missing.
nlohmann::json& settingsValueAt( nlohmann::json& aDocument, const std::string& aPath )
{
    // Must split the path just as the const overload does, or stored values would not be found on
    // loading. operator[] turns null into an object and adds missing keys, but throws if the
    // document or group is already some other type, such as a number.
    return aDocument[aPath.substr( 0, aPath.find( '.' ) )][aPath.substr( aPath.find( '.' ) + 1 )];
}


/// The plug-in action list: an array of [identifier, show button] pairs. Entries of another
/// shape are skipped on load.
class PARAM_PLUGIN_ACTIONS : public PARAM_BASE
{
public:
    PARAM_PLUGIN_ACTIONS( const std::string& aPath, std::vector<std::pair<wxString, bool>>* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
        m_ptr->clear();
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        // aDocument is const here, so this picks the pointer overload, which can't create the key;
        // Store gets the other one.
        const nlohmann::json* found = settingsValueAt( aDocument, m_path );

        // A missing or wrongly typed value leaves the current list as it is, whereas an empty
        // array goes on and clears it.
        if( !found || !found->is_array() )
            return;

        // Gathered apart and moved over at the end, so a load replaces the list rather than adding
        // to it, and an exception halfway leaves the old one whole.
        std::vector<std::pair<wxString, bool>> list;

        for( const nlohmann::json& entry : *found )
        {
            // Each test guards the reads after it, as get throws on a wrong type. From [["a",
            // true], ["b"], ["c", 1]] only the first entry survives: 1 is a number, not a boolean.
            if( entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_boolean() )
                list.emplace_back( wxString::FromUTF8( entry[0].get<std::string>() ), entry[1].get<bool>() );
        }

        *m_ptr = std::move( list );
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        // Made an array from the start so that an empty list is stored as [], not null; Load
        // ignores null and would keep whatever the list held.
        nlohmann::json list = nlohmann::json::array();

        // json::array fixes the pair's type instead of leaving the library to infer it from the
        // braces. List order is kept, and so are repeated identifiers.
        for( const auto& [identifier, show] : *m_ptr )
            list.push_back( nlohmann::json::array( { std::string( identifier.ToUTF8() ), show } ) );

        settingsValueAt( aDocument, m_path ) = std::move( list );
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    // Not owned; points at a member of the settings object.
    std::vector<std::pair<wxString, bool>>* m_ptr;
};

/// Remembered dialog states: an object of dialog keys, each an object of control names to values.
/// Keys whose value is not an object are skipped on load.
class PARAM_DIALOG_STATES : public PARAM_BASE
{
public:
    using STATES = std::map<std::string, std::map<std::string, nlohmann::json>>;

    PARAM_DIALOG_STATES( const std::string& aPath, STATES* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
        m_ptr->clear();
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        const nlohmann::json* found = settingsValueAt( aDocument, m_path );

        if( !found || !found->is_object() )
            return;

        STATES states;

        for( const auto& [dialog, controls] : found->items() )
        {
            // Without this test a bare number would be walked as one element with an empty key and
            // become a nameless control.
            if( !controls.is_object() )
                continue;

            // states[dialog] is touched only inside this loop, so a dialog with no controls, {},
            // leaves no entry after loading. Values are kept as raw JSON of whatever type.
            for( const auto& [control, value] : controls.items() )
                states[dialog][control] = value;
        }

        *m_ptr = std::move( states );
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        // An explicit object, so that an empty map is stored as {}; Load takes that as empty but
        // passes over null.
        nlohmann::json states = nlohmann::json::object();

        for( const auto& [dialog, controls] : *m_ptr )
        {
            nlohmann::json entry = nlohmann::json::object();

            for( const auto& [control, value] : controls )
                entry[control] = value;

            states[dialog] = std::move( entry );
        }

        settingsValueAt( aDocument, m_path ) = std::move( states );
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    STATES* m_ptr;
};

/// The user's path variables: an object of names to texts. Entries of another shape are skipped.
class PARAM_ENV_VARS : public PARAM_BASE
{
public:
    PARAM_ENV_VARS( const std::string& aPath, std::map<wxString, wxString>* aPtr ) :
            PARAM_BASE( aPath ),
            m_ptr( aPtr )
    {
        m_ptr->clear();
    }

    void Load( const nlohmann::json& aDocument ) override
    {
        const nlohmann::json* found = settingsValueAt( aDocument, m_path );

        if( !found || !found->is_object() )
            return;

        std::map<wxString, wxString> vars;

        for( const auto& [name, value] : found->items() )
        {
            // Numbers and null are dropped rather than turned into text: {"LIB": "/x", "N": 5, "":
            // "y"} yields LIB alone.
            if( value.is_string() && !name.empty() )
                vars[wxString::FromUTF8( name )] = wxString::FromUTF8( value.get<std::string>() );
        }

        *m_ptr = std::move( vars );
    }

    void Store( nlohmann::json& aDocument ) const override
    {
        nlohmann::json vars = nlohmann::json::object();

        for( const auto& [name, value] : *m_ptr )
            vars[std::string( name.ToUTF8() )] = std::string( value.ToUTF8() );

        settingsValueAt( aDocument, m_path ) = std::move( vars );
    }

    void SetDefault() override { m_ptr->clear(); }

private:
    std::map<wxString, wxString>* m_ptr;
};
} // namespace


COMMON_SETTINGS::~COMMON_SETTINGS() = default;


// Registration happens in the body, once the members exist, because the parameters receive their
// addresses and some clear their target at once. The path text is what ties a stored value to a
// member: changing it orphans values saved under the old path, while renaming a member does
// nothing to the files.
COMMON_SETTINGS::COMMON_SETTINGS() :
        JSON_SETTINGS( wxS( "common" ), 1 )
{
    addParam( "appearance.app_theme", &m_AppTheme, 2 );
    addParam( "appearance.icon_theme", &m_IconTheme, 2 );
    addParam( "appearance.toolbar_icon_size", &m_ToolbarIconSize, 24 );
    addParam( "appearance.icon_scale", &m_Appearance.icon_scale, 0 );
    addParam( "appearance.canvas_type", &m_CanvasBackend, 1 );
    addParam( "appearance.antialiasing", &m_Antialiasing, 0 );
    addParam( "appearance.show_scrollbars", &m_ShowEditorScrollbars, false );
    // 0.0 stands for automatic scaling; the DPI scaling code uses the stored number only when it
    // is above zero.
    addParam( "appearance.canvas_scale", &m_Appearance.canvas_scale, 0.0 );
    addParam( "appearance.show_menu_icons", &m_ShowMenuIcons, true );
    addParam( "appearance.apply_icon_scale_to_fonts", &m_ScaleFontsWithIcons, false );
    addParam( "appearance.alternate_table_rows", &m_AlternateTableRows, true );
    addParam( "appearance.custom_cursors", &m_CustomCursors, true );
    addParam( "appearance.zoom_correction", &m_ZoomCorrection, 1.0 );
    addParam( "appearance.high_contrast_dimming", &m_HighContrastDimming, 0.8 );

    addParam( "auto_backup.interval", &m_Backup.auto_save_interval, 600 );
    addParam( "auto_backup.format", &m_BackupFormat, 0 );
    addParam( "auto_backup.location", &m_BackupLocation, 0 );

    addParam( "system.file_history_size", &m_FileHistoryLength, 9 );
    addParam( "system.remember_open_files", &m_ReopenFilesOnLaunch, true );
    addParam( "system.restore_last_session", &m_System.restore_last_session, true );
    addParam( "system.api_enabled", &m_ApiServerEnabled, true );
    addParam( "system.python_interpreter", &m_PythonInterpreterPath, wxString() );
    // Path and member differ in wording here: this flag and the size limit below sit under
    // "system", although other backup fields use "auto_backup".
    addParam( "system.local_history_enabled", &m_AutoBackup, true );
    addParam( "system.local_history_size_limit", &m_BackupSizeLimit, 0LL );
    addParam( "system.git_integration", &m_GitTrackingEnabled, true );
    addParam( "system.git_update_interval", &m_GitRemoteUpdateMinutes, 5 );
    addParam( "git.use_default_author", &m_GitUseDefaultValues, true );
    addParam( "git.author_name", &m_GitAuthorName, wxString() );
    addParam( "git.author_email", &m_GitAuthorEmail, wxString() );
    addParam( "system.clear_3d_cache_interval", &m_Clear3DCacheAfterDays, 30 );
    addParam( "system.text_editor", &m_TextEditorPath, wxString() );
    addParam( "system.file_explorer", &m_FileManagerCommand, wxString() );
    addParam( "system.pdf_viewer_name", &m_PdfViewerPath, wxString() );
    addParam( "system.use_system_pdf_viewer", &m_UseSystemPdfViewer, true );
    addParam( "system.language", &m_System.language, 0 );

    addParam( "input.warp_mouse_on_move", &m_WarpToAnchorOnMove, true );
    addParam( "input.immediate_actions", &m_HotkeysActImmediately, true );
    addParam( "input.focus_follow_sch_pcb", &m_RaiseEditorUnderMouse, false );
    addParam( "input.hotkey_feedback", &m_HotkeyTogglePopup, true );

    addParam( "input.center_on_zoom", &m_CenterOnZoom, true );
    addParam( "input.auto_pan", &m_AutoPan, true );
    addParam( "input.zoom_acceleration", &m_ZoomAcceleration, false );
    addParam( "input.zoom_speed", &m_ZoomSpeed, 5 );
    addParam( "input.zoom_speed_auto", &m_ZoomSpeedAuto, true );
    addParam( "input.auto_pan_speed", &m_AutoPanSpeed, 5 );
    addParam( "input.mouse_left", &m_DragLeft, 0 );
    addParam( "input.mouse_middle", &m_DragMiddle, 2 );
    addParam( "input.mouse_right", &m_DragRight, 2 );
    addParam( "input.motion_pan_modifier", &m_MotionPanModifier, 0 );
    addParam( "input.scroll_modifier_zoom", &m_ScrollModifierZoom, 0 );
    addParam( "input.scroll_modifier_pan_h", &m_ScrollModifierPanH, 308 );
    addParam( "input.scroll_modifier_pan_v", &m_ScrollModifierPanV, 306 );
    addParam( "input.reverse_scroll_zoom", &m_ReverseScrollZoom, false );
    addParam( "input.reverse_scroll_pan_h", &m_ReverseScrollPanH, false );
    addParam( "input.horizontal_pan", &m_HorizontalPan, false );
    addParam( "spacemouse.rotate_speed", &m_SpaceMouseRotateSpeed, 5 );
    addParam( "spacemouse.pan_speed", &m_SpaceMousePanSpeed, 5 );
    addParam( "spacemouse.reverse_rotate", &m_SpaceMouseReverseRotate, false );
    addParam( "spacemouse.reverse_pan_y", &m_SpaceMouseReversePanY, false );
    addParam( "spacemouse.reverse_pan_x", &m_SpaceMouseReversePanX, false );
    addParam( "spacemouse.reverse_zoom", &m_SpaceMouseReverseZoom, false );

    addParam( "session.remember_document_state", &m_Session.remember_document_state, true );

    addParam( "package_manager.sash_pos", &m_PackageManager.sash_pos, 380 );
    addParam( "do_not_show_again.zone_fill_warning", &m_SuppressedPrompts.zone_fill_warning, false );
    addParam( "do_not_show_again.env_var_overwrite_warning", &m_SuppressedPrompts.env_var_overwrite_warning,
              false );
    addParam( "do_not_show_again.scaled_3d_models_warning", &m_SuppressedPrompts.scaled_3d_models_warning,
              false );
    addParam( "do_not_show_again.data_collection_prompt", &m_SuppressedPrompts.data_collection_prompt, false );
    addParam( "do_not_show_again.unsaved_project_warning", &m_SuppressedPrompts.unsaved_project_warning, false );
    addParam( "do_not_show_again.library_table_migration_prompt",
              &m_SuppressedPrompts.library_table_migration_prompt, false );
    addParam( std::make_unique<PARAM_DIALOG_STATES>( "dialogs.saved_states", &m_SavedDialogStates ) );
    addParam( std::make_unique<PARAM_ENV_VARS>( "environment.vars", &m_Env.vars ) );

    addParam( "web.documentation", &m_WebPages.documentation, wxString( wxS( "https://nuv.example/docs/" ) ) );
    addParam( "web.new_issue", &m_WebPages.new_issue, wxString( wxS( "https://nuv.example/issues/new" ) ) );
    addParam( "web.contribute", &m_WebPages.contribute, wxString( wxS( "https://nuv.example/contribute" ) ) );
    addParam( "web.website", &m_WebPages.website, wxString( wxS( "https://nuv.example/" ) ) );
    addParam( "web.code_host", &m_WebPages.code_host, wxString( wxS( "https://code.nuv.example/nuv" ) ) );
    addParam( "web.license", &m_WebPages.license, wxString( wxS( "https://nuv.example/license" ) ) );
    // This default has no trailing slash, unlike the website entry; code joining a path to it must
    // supply one.
    addParam( "web.site_base_url", &m_WebPages.site_base_url, wxString( wxS( "https://nuv.example" ) ) );
    addParam( "web.terminal_font", &m_WebPages.terminal_font,
              wxString( wxS( "https://www.nerdfonts.com/assets/fonts/Symbols-2048-em%20Nerd%20Font%20Complete%20Mono.woff2" ) ) );

    addParam( "agent.claude_code_program", &m_Agent.claude_code_program, wxString( wxS( "claude" ) ) );
    addParam( "agent.tool_server_version", &m_Agent.tool_server_version, wxString( wxS( "1.0.0" ) ) );
    addParam( "agent.show_diff_overlays", &m_ShowAgentDiffOverlays, true );
    addParam( "agent.follow_sheet_navigation", &m_FollowAgentSheetNavigation, false );
    addParam( "agent.parts_search_url", &m_Agent.parts_search_url, wxString() );
}


WINDOW_SETTINGS::WINDOW_SETTINGS() = default;


WINDOW_SETTINGS::~WINDOW_SETTINGS() = default;


APP_SETTINGS_BASE::APP_SETTINGS_BASE( const wxString& aFilename, int aSchemaVersion ) :
        JSON_SETTINGS( aFilename, aSchemaVersion )
{
    addParam( "system.file_history", &m_System.files, std::vector<wxString>() );
    // The prefix makes paths such as "window.size_x"; a second window registered on this object
    // would need a different prefix, or the two would share stored values.
    addParamsForWindow( &m_Window, "window" );
    addParam( "appearance.custom_toolbars", &m_CustomToolbars, false );

    addParam( "system.units", &m_Units.units, 1 );
    addParam( "system.last_metric_units", &m_Units.last_metric_units, 1 );
    addParam( "system.last_imperial_units", &m_Units.last_imperial_units, 5 );
    addParam( "system.max_undo_items", &m_MaxUndoItems, 0 );
    addParam( "find_replace.find_string", &m_FindReplace.find_string, wxString() );
    addParam( "find_replace.replace_string", &m_FindReplace.replace_string, wxString() );
    addParam( "find_replace.match_mode", &m_FindReplace.match_mode, 0 );
    addParam( "find_replace.match_case", &m_FindReplace.match_case, false );
    addParam( "find_replace.replace_mode", &m_FindReplace.replace_mode, false );
    addParam( "find_replace.find_history", &m_FindReplace.find_history, std::vector<wxString>() );
    addParam( "find_replace.replace_history", &m_FindReplace.replace_history, std::vector<wxString>() );
    addParam( std::make_unique<PARAM_PLUGIN_ACTIONS>( "plugins.actions", &m_PluginActions ) );
}


// The addresses of aWindow's fields go into the parameters, so it must live as long as this
// object. Some paths made here have three parts, as in "window.grid.show"; settingsValueAt would
// split that into "window" and "grid.show", so it suits two-part paths only.
void APP_SETTINGS_BASE::addParamsForWindow( WINDOW_SETTINGS* aWindow, const std::string& aPrefix )
{
    addParam( aPrefix + ".maximized", &aWindow->placement.maximized, false );
    addParam( aPrefix + ".size_x", &aWindow->placement.width, 0 );
    addParam( aPrefix + ".size_y", &aWindow->placement.height, 0 );
    addParam( aPrefix + ".pos_x", &aWindow->placement.x, 0 );
    addParam( aPrefix + ".pos_y", &aWindow->placement.y, 0 );
    addParam( aPrefix + ".display", &aWindow->placement.display, 0u );
    addParam( aPrefix + ".mru_path", &aWindow->recentFolder, wxString() );
    addParam( aPrefix + ".perspective", &aWindow->perspective, wxString() );
    addParam( aPrefix + ".zoom_factors", &aWindow->zoom_factors, std::vector<double>() );

    // Grid and cursor of drawing frames.
    addParam( aPrefix + ".grid.sizes", &aWindow->grid.grids, std::vector<GRID>() );
    // The indices start at 0 and 1 while the default list of sizes is empty, so an index alone
    // doesn't prove that a grid exists.
    addParam( aPrefix + ".grid.last_size", &aWindow->grid.last_size_idx, 0 );
    addParam( aPrefix + ".grid.fast_grid_1", &aWindow->grid.fast_grid_1, 0 );
    addParam( aPrefix + ".grid.fast_grid_2", &aWindow->grid.fast_grid_2, 1 );
    addParam( aPrefix + ".grid.show", &aWindow->grid.show, true );
    addParam( aPrefix + ".grid.overrides_enabled", &aWindow->grid.overrides_enabled, true );
    addParam( aPrefix + ".cursor.always_show_cursor", &aWindow->cursor.always_show_cursor, false );
    addParam( aPrefix + ".cursor.cross_hair_mode", &aWindow->cursor.cross_hair_mode, 0 );
}


// The reference is to the live settings or to the built-in defaults, depending on the moment of
// the call, so ask again rather than keep it across start-up or shutdown.
const COMMON_SETTINGS::WEB_PAGES& COMMON_SETTINGS::CurrentWebPages()
{
    // Pgm() is reached only once a program object is known to exist; its settings may still be
    // null, which also falls through to the defaults.
    if( PgmOrNull() )
    {
        if( const COMMON_SETTINGS* settings = Pgm().GetCommonSettings() )
            return settings->m_WebPages;
    }

    // Built at the first call that gets here and not loaded from a document, so its fields hold
    // the values registered in the constructor.
    static const COMMON_SETTINGS defaults;
    return defaults.m_WebPages;
}


// Chooses its source as CurrentWebPages does, but with a defaults object of its own.
const COMMON_SETTINGS::AGENT& COMMON_SETTINGS::CurrentAgent()
{
    if( PgmOrNull() )
    {
        if( const COMMON_SETTINGS* settings = Pgm().GetCommonSettings() )
            return settings->m_Agent;
    }

    static const COMMON_SETTINGS defaults;
    return defaults.m_Agent;
}


std::string COMMON_SETTINGS::SiteBaseUrl()
{
    // A UTF-8 copy, so it is unaffected by later changes to the settings.
    return std::string( CurrentWebPages().site_base_url.ToUTF8() );
}
