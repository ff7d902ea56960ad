/*
 * Checks the settings dialogs of the copy-files and execute-command jobs, and the function that
 * lists the variables a command refers to. Each dialog is built on a job held by the test, filled
 * with TransferDataToWindow, edited through its controls and accepted by a simulated OK, after
 * which the job's fields are compared. The two derived dialog classes open up protected controls,
 * and no modal loop runs: events are sent straight to the controls' handlers.
 */
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stc/stc.h>

#include <job.h>
#include <wx_grid.h>

#include <dialogs/dialog_copyfiles_job_settings.h>
#include <dialogs/dialog_executecommand_job_settings.h>

#include "modal_capture.h"
#include "test_env.h"

namespace
{
class TEST_COPY_DIALOG : public DIALOG_COPYFILES_JOB_SETTINGS
{
public:
    using DIALOG_COPYFILES_JOB_SETTINGS::DIALOG_COPYFILES_JOB_SETTINGS;

    wxTextCtrl* Source() const { return m_textCtrlSource; }
    wxTextCtrl* Dest() const { return m_textCtrlDest; }
    wxCheckBox* Error() const { return m_cbGenerateError; }
    wxCheckBox* Overwrite() const { return m_cbOverwrite; }
};


class TEST_EXECUTE_DIALOG : public DIALOG_EXECUTECOMMAND_JOB_SETTINGS
{
public:
    using DIALOG_EXECUTECOMMAND_JOB_SETTINGS::DIALOG_EXECUTECOMMAND_JOB_SETTINGS;

    wxStyledTextCtrl* Command() const { return m_textCtrlCommand; }
    wxTextCtrl*       OutputPath() const { return m_textCtrlOutputPath; }
    wxCheckBox*       Record() const { return m_cbRecordOutput; }
    wxCheckBox*       Ignore() const { return m_cbIgnoreExitCode; }
    WX_GRID*          Grid() const { return m_path_subs_grid; }

    // SetValue sends no event in wxWidgets, so the checkbox event is sent by hand. Without it the
    // handler that enables the output path would not run.
    void Toggle( wxCheckBox* aBox, bool aValue )
    {
        aBox->SetValue( aValue );
        wxCommandEvent event( wxEVT_CHECKBOX, aBox->GetId() );
        event.SetEventObject( aBox );
        event.SetInt( aValue );
        aBox->GetEventHandler()->ProcessEvent( event );
    }

    void Refill() { populateEnvironReadOnlyTable(); }
};


// Command events travel up from the button to its dialog, so this runs the dialog's OK handling
// without showing it. The event's source is set because handlers may ask for it.
void pressOk( wxDialog* aDialog )
{
    wxCommandEvent event( wxEVT_BUTTON, wxID_OK );
    event.SetEventObject( aDialog->FindWindow( wxID_OK ) );
    aDialog->FindWindow( wxID_OK )->GetEventHandler()->ProcessEvent( event );
}


template <typename DIALOG, typename JOB_T>
std::unique_ptr<DIALOG, void ( * )( DIALOG* )> make( JOB_T* aJob )
{
    // The deleter calls Destroy() instead of delete, the wxWidgets way for top-level windows,
    // which may still have events pending. The lambda captures nothing and so converts to the
    // plain function pointer in the return type.
    return { new DIALOG( nullptr, aJob ), []( DIALOG* d ) { d->Destroy(); } };
}
} // namespace


TEST( GuiJobSettingsDialogs, CopyFilesRefusesAnEmptySourceAndStoresTextsAsTyped )
{
    JOB_SPECIAL_COPYFILES job;
    job.m_source = wxS( "docs/*.pdf" );
    // Chosen to differ from the form's default, so a dialog that failed to load the job's value
    // would be noticed.
    job.m_overwrite = false;

    auto dialog = make<TEST_COPY_DIALOG>( &job );
    ASSERT_TRUE( dialog->TransferDataToWindow() );
    EXPECT_EQ( dialog->GetTitle(), wxS( "Copy Files Job Settings" ) );
    EXPECT_EQ( dialog->Source()->GetValue(), wxS( "docs/*.pdf" ) );
    EXPECT_EQ( dialog->Dest()->GetValue(), wxEmptyString );
    EXPECT_FALSE( dialog->Error()->GetValue() );
    EXPECT_FALSE( dialog->Overwrite()->GetValue() ); // the job's, not the form's default

    dialog->Source()->SetValue( wxEmptyString );
    dialog->Dest()->SetValue( wxS( "sub" ) );

    {
        MODAL_CAPTURE capture;
        pressOk( dialog.get() );
        EXPECT_EQ( capture.Messages().size(), 1u );
    }

    // A refused OK writes nothing at all: the new destination "sub" is dropped along with the
    // empty source.
    EXPECT_EQ( job.m_source, wxS( "docs/*.pdf" ) );
    EXPECT_EQ( job.m_destSubfolder, wxEmptyString );

    dialog->Source()->SetValue( wxS( "  my docs/ " ) );
    dialog->Dest()->SetValue( wxS( " out sub" ) );
    dialog->Error()->SetValue( true );
    dialog->Overwrite()->SetValue( true );

    // A second capture, so the message of the refused attempt does not count here.
    MODAL_CAPTURE capture;
    pressOk( dialog.get() );

    EXPECT_TRUE( capture.Messages().empty() );
    EXPECT_EQ( job.m_source, wxS( "  my docs/ " ) );
    EXPECT_EQ( job.m_destSubfolder, wxS( " out sub" ) );
    EXPECT_TRUE( job.m_errorIfNoneCopied );
    EXPECT_TRUE( job.m_overwrite );
}


TEST( JobSettingsVariables, CommandReferencesAreListedOnceWithTheFixedTwo )
{
    // The names come back in a std::set, so they are sorted and free of duplicates. "${A} $(A)
    // ${A}x $(B)${A}" holds five references but adds only A and B to the two fixed names. A bare
    // "$HOME" and the unclosed "${unclosed" add nothing.
    const struct
    {
        const char*           command;
        std::vector<wxString> names;
    } cases[] = {
        { "", { "JOBSET_OUTPUT_WORK_PATH", "QOPRJMOD" } },
        { "cp ${QOPRJMOD}/a $(DEST)", { "DEST", "JOBSET_OUTPUT_WORK_PATH", "QOPRJMOD" } },
        { "${A} $(A) ${A}x $(B)${A}", { "A", "B", "JOBSET_OUTPUT_WORK_PATH", "QOPRJMOD" } },
        { "echo $HOME ${unclosed", { "JOBSET_OUTPUT_WORK_PATH", "QOPRJMOD" } },
        // A "$(...)" before a "${...}" is not swallowed by it.
        { "$(DEST) ${QOPRJMOD}", { "DEST", "JOBSET_OUTPUT_WORK_PATH", "QOPRJMOD" } },
        { "a $(X) b $(Y) c ${Z} d", { "JOBSET_OUTPUT_WORK_PATH", "QOPRJMOD", "X", "Y", "Z" } },
    };

    for( const auto& c : cases )
    {
        SCOPED_TRACE( c.command );
        std::set<wxString> names = CommandVariableNames( wxString( c.command ) );
        EXPECT_EQ( std::vector<wxString>( names.begin(), names.end() ), c.names );
    }
}


TEST( GuiJobSettingsDialogs, ExecuteCommandShowsTheVariablesOfTheCommand )
{
    SCOPED_ENV prj( wxS( "QOPRJMOD" ), wxS( "/work/amp" ) );
    // Given a value, so that the lack of a row for it cannot be put down to an unset variable.
    SCOPED_ENV token( wxS( "_NUV_AUTH_TOKEN" ), wxS( "s3cr3t-token" ) );
    SCOPED_ENV dest( wxS( "DEST" ) );

    JOB_SPECIAL_EXECUTE job;
    // QOPRJMOD is referred to in both bracket styles yet gets one row. The grid writes each name
    // with braces, so $(DEST) is listed as "${DEST}".
    job.m_command = wxS( "cp ${QOPRJMOD}/x $(DEST) && upload ${_NUV_AUTH_TOKEN} $(QOPRJMOD)" );

    auto dialog = make<TEST_EXECUTE_DIALOG>( &job );
    EXPECT_EQ( dialog->GetTitle(), wxS( "Execute Command Job Settings" ) );
    EXPECT_EQ( dialog->Grid()->GetNumberRows(), 2 ); // the editor is still empty

    ASSERT_TRUE( dialog->TransferDataToWindow() );
    WX_GRID* grid = dialog->Grid();

    // The access token never reaches a command, so it is not listed, masked or otherwise.
    const char* rows[][2] = { { "${DEST}", "" },
                              { "${JOBSET_OUTPUT_WORK_PATH}", "<value set at runtime>" },
                              { "${QOPRJMOD}", "/work/amp" } };
    ASSERT_EQ( grid->GetNumberRows(), 3 );

    for( int row = 0; row < 3; ++row )
    {
        SCOPED_TRACE( row );
        EXPECT_EQ( grid->GetCellValue( row, 0 ), wxString( rows[row][0] ) );
        EXPECT_EQ( grid->GetCellValue( row, 1 ), wxString( rows[row][1] ) );
    }

    // Row 1 holds a placeholder for a value known only at run time. Italics set it apart from a
    // real value such as the path in row 2.
    EXPECT_EQ( grid->GetCellFont( 1, 1 ).GetStyle(), wxFONTSTYLE_ITALIC );
    EXPECT_NE( grid->GetCellFont( 2, 1 ).GetStyle(), wxFONTSTYLE_ITALIC );

    // Column widths keep their minimums.
    grid->SetSize( wxSize( 300, 200 ) );
    // The minimums add up to 200 + 300 = 500, more than the grid's width of 300, so fitting the
    // columns to the grid must not shrink them below their minimums.
    dialog->Refill();
    EXPECT_GE( grid->GetColSize( 0 ), 200 );
    EXPECT_GE( grid->GetColSize( 1 ), 300 );
}


TEST( GuiJobSettingsDialogs, ExecuteCommandStoresWhatWasTypedOnOkOrTheAcceptKey )
{
    JOB_SPECIAL_EXECUTE job;
    job.m_command = wxS( "make" );
    job.m_saveOutput = false;
    job.SetConfiguredOutputPath( wxS( "log.txt" ) );

    auto dialog = make<TEST_EXECUTE_DIALOG>( &job );
    ASSERT_TRUE( dialog->TransferDataToWindow() );
    EXPECT_EQ( dialog->Command()->GetValue(), wxS( "make" ) );
    // The path can be edited only while output is recorded, and this job starts with recording
    // off.
    EXPECT_FALSE( dialog->OutputPath()->IsEnabled() );

    dialog->Toggle( dialog->Record(), true );
    EXPECT_TRUE( dialog->OutputPath()->IsEnabled() );
    // Typed while the field is enabled, then the box is cleared again. This sets up the check that
    // a disabled field still keeps and stores its text.
    dialog->OutputPath()->SetValue( wxS( " out/run.log " ) );
    dialog->Toggle( dialog->Record(), false );
    EXPECT_FALSE( dialog->OutputPath()->IsEnabled() );

    dialog->Command()->SetValue( wxS( " make  all\n" ) );
    dialog->Ignore()->SetValue( true );

    // Ctrl+Enter in the command editor acts as OK.
    wxKeyEvent key( wxEVT_CHAR_HOOK );
    key.m_keyCode = WXK_RETURN;
    key.m_controlDown = true;
    key.SetEventObject( dialog->Command() );
    dialog->Command()->GetEventHandler()->ProcessEvent( key );
    // The accept key may post its OK instead of handling it in place, so pending events are run
    // before the job is read.
    wxTheApp->ProcessPendingEvents();

    EXPECT_EQ( job.m_command, wxS( " make  all\n" ) );
    EXPECT_TRUE( job.m_ignoreExitStatus );
    EXPECT_FALSE( job.m_saveOutput );
    EXPECT_EQ( job.GetConfiguredOutputPath(), wxS( " out/run.log " ) ); // stored even while disabled

    // Plain Enter is a line break in the command, not OK.
    job.m_command = wxS( "unchanged" );
    wxKeyEvent enter( wxEVT_CHAR_HOOK );
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject( dialog->Command() );
    dialog->Command()->GetEventHandler()->ProcessEvent( enter );
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ( job.m_command, wxS( "unchanged" ) );

    // OK stores an empty command too.
    dialog->Command()->SetValue( wxEmptyString );
    pressOk( dialog.get() );
    EXPECT_EQ( job.m_command, wxEmptyString );
}
