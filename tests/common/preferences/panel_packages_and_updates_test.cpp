/*
 * Exercises the preferences page for update checks and library handling against the program's live
 * settings manager. The fixture's frame parents the pages or their dialog, and a test registers
 * the settings object first when the page is meant to find one. Values then go from the settings
 * fields into the controls with TransferDataToWindow() and back with TransferDataFromWindow(). The
 * remaining cases cover the page without registered settings and its effect on the dialog's reset
 * button.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <dialogs/paged_dialog.h>
#include <dialogs/wx_treebook.h>
#include <orvil_settings.h>
#include <pgm_base.h>
#include <preferences/panel_packages_and_updates.h>
#include <settings_manager.h>

#include "assert_recorder.h"

namespace
{
/// The page with its controls in reach.
class OPEN_PACKAGES_PAGE : public PANEL_PACKAGES_AND_UPDATES
{
public:
    using PANEL_PACKAGES_AND_UPDATES::PANEL_PACKAGES_AND_UPDATES;

    // The order matters: the tests compare the boxes by position and edit index 0 and index 3
    // directly.
    std::vector<wxCheckBox*> Boxes() const
    {
        return { m_checkAppUpdates, m_checkPackageUpdates, m_autoAddLibraries, m_autoRemoveLibraries };
    }

    wxTextCtrl* Prefix() const { return m_libraryPrefix; }
};


class GuiPackagesAndUpdatesPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleting the last top-level window would otherwise make the application exit, so the
        // flag is off during the test and TearDown() puts it back.
        m_exitOnFrameDelete = wxTheApp->GetExitOnFrameDelete();
        wxTheApp->SetExitOnFrameDelete( false );
        m_frame = new wxFrame( nullptr, wxID_ANY, wxS( "prefs" ) );
    }

    void TearDown() override
    {
        // A direct delete, unlike the deferred Destroy(), takes the child pages along before the
        // settings are released.
        delete m_frame;

        if( m_settings )
            Pgm().GetSettingsManager().FlushAndRelease( m_settings, false );

        wxTheApp->SetExitOnFrameDelete( m_exitOnFrameDelete );
    }

    ORVIL_SETTINGS* registerSettings()
    {
        m_settings = Pgm().GetSettingsManager().RegisterSettings( new ORVIL_SETTINGS, false );
        return m_settings;
    }

    wxFrame*        m_frame = nullptr;
    // Stays null in a test that never calls registerSettings(), and TearDown() then skips the
    // release.
    ORVIL_SETTINGS* m_settings = nullptr;
    bool            m_exitOnFrameDelete = true;
};
} // namespace


TEST_F( GuiPackagesAndUpdatesPage, LoadsAndStoresTheFiveSettingsAsTyped )
{
    ORVIL_SETTINGS* settings = registerSettings();
    auto*           page = new OPEN_PACKAGES_PAGE( m_frame );

    // The form's own state: four boxes ticked, an empty prefix.
    for( wxCheckBox* box : page->Boxes() )
        EXPECT_TRUE( box->GetValue() );

    EXPECT_TRUE( page->Prefix()->GetValue().IsEmpty() );
    // Measured in the control's own font, so the minimum follows the platform instead of a fixed
    // pixel count.
    EXPECT_GE( page->Prefix()->GetMinSize().x, page->Prefix()->GetTextExtent( wxS( "XXX.XXX" ) ).x );

    // Neighbouring boxes get opposite values, so a control bound to the field next to its own
    // shows up.
    settings->m_UpdateCheck = false;
    settings->m_PcmUpdateCheck = true;
    settings->m_PcmLibAutoAdd = false;
    settings->m_PcmLibAutoRemove = true;
    settings->m_LibraryNicknamePrefix = wxS( "LIB_" );
    EXPECT_TRUE( page->TransferDataToWindow() );

    std::vector<bool> shown;

    for( wxCheckBox* box : page->Boxes() )
        shown.push_back( box->GetValue() );

    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ( shown, ( std::vector<bool>{ false, true, false, true } ) );
    EXPECT_EQ( page->Prefix()->GetValue(), wxS( "LIB_" ) );

    // Outer blanks and dots must be stored unchanged, and the empty text must then replace the
    // stored prefix instead of being skipped.
    for( const wxString& typed : { wxString( wxS( " my.lib prefix. " ) ), wxString() } )
    {
        page->Boxes()[0]->SetValue( true );
        page->Boxes()[3]->SetValue( false );
        page->Prefix()->SetValue( typed );
        EXPECT_TRUE( page->TransferDataFromWindow() );
        EXPECT_TRUE( settings->m_UpdateCheck );
        EXPECT_FALSE( settings->m_PcmLibAutoRemove );
        EXPECT_EQ( settings->m_LibraryNicknamePrefix, typed );
    }
}


TEST_F( GuiPackagesAndUpdatesPage, WithoutTheManagerSettingsNothingIsStoredAndTheLookupAsserts )
{
    auto* page = new OPEN_PACKAGES_PAGE( m_frame );
    page->Prefix()->SetValue( wxS( "kept" ) );

    // Created after the page, so the count of two belongs to the load and the store below.
    ASSERT_RECORDER recorder;
    EXPECT_TRUE( page->TransferDataToWindow() );
    EXPECT_TRUE( page->TransferDataFromWindow() );
    EXPECT_EQ( page->Prefix()->GetValue(), wxS( "kept" ) );
    EXPECT_EQ( recorder.Count(), 2u );
    EXPECT_TRUE( recorder.Has( wxEmptyString, wxEmptyString, wxS( "Tried to GetAppSettings before registering: orvil" ) ) )
            << recorder.Describe();
}


TEST_F( GuiPackagesAndUpdatesPage, TheResetButtonIsOffOnThisPage )
{
    registerSettings();
    PAGED_DIALOG dialog( m_frame, wxS( "Preferences" ), true, false );
    // Pages of a book control must be its children, hence the treebook as parent and not the
    // dialog.
    dialog.GetTreebook()->AddPage( new PANEL_PACKAGES_AND_UPDATES( dialog.GetTreebook() ),
                                   wxS( "Packages and Updates" ) );
    dialog.UpdateResetButton( 0 );

    wxButton* reset = nullptr;

    // The button is found by its label among the direct children; the cast gives null for children
    // of other types.
    for( wxWindow* child : dialog.GetChildren() )
    {
        if( auto* button = dynamic_cast<wxButton*>( child ); button && button->GetLabel().Contains( wxS( "Reset" ) ) )
            reset = button;
    }

    ASSERT_TRUE( reset );
    EXPECT_EQ( reset->GetLabel(), wxS( "Reset to Defaults" ) );
    EXPECT_FALSE( reset->IsEnabled() );
}
