/*
 * Drives message dialogs without a user: a modal hook answers in the user's place, so a test sees
 * both the answer returned and whether a box came up. Every question builds a new dialog, so an
 * answer that carries over between questions comes from state kept outside the dialog object,
 * under the key it was given. That state outlives a single question, which is why the first test
 * clears it before it starts counting.
 */
#include <gtest/gtest.h>
#include <wx/modalhook.h>

#include <qodialog.h>

namespace
{
/// Answers every message box with aAnswer, ticking its check box first when asked to, and counts
/// the boxes that would have been shown.
class TICKING_HOOK : public wxModalDialogHook
{
public:
    TICKING_HOOK( int aAnswer, bool aTick ) : m_answer( aAnswer ), m_tick( aTick ) { Register(); }
    ~TICKING_HOOK() override { Unregister(); }

    int shown = 0;

protected:
    // A result other than wxID_NONE makes wxWidgets skip the dialog and return that value from
    // ShowModal().
    int Enter( wxDialog* aDialog ) override
    {
        ++shown;

        // ShowCheckBox() sets label and state together, so the present label is passed back to
        // change just the tick.
        if( wxRichMessageDialog* box = dynamic_cast<wxRichMessageDialog*>( aDialog ); box && m_tick )
            box->ShowCheckBox( box->GetCheckBoxText(), true );

        return m_answer;
    }

    void Exit( wxDialog* ) override {}

private:
    int  m_answer;
    bool m_tick;
};


int ask( const wxString& aKey, int aAnswer, bool aTick, int* aShown = nullptr )
{
    // The hook has to be registered before ShowModal() runs, or a real box would wait for a user.
    TICKING_HOOK hook( aAnswer, aTick );
    QODIALOG     dlg( nullptr, wxS( "Replace the file?" ), wxS( "Confirm" ), wxYES_NO | wxCANCEL );

    if( !aKey.IsEmpty() )
        dlg.DoNotShowCheckbox( aKey );

    int answer = dlg.ShowModal();

    if( aShown )
        *aShown = hook.shown;

    return answer;
}
} // namespace


TEST( GuiQoDialog, TickedAnswersAreRememberedPerQuestionUntilCleared )
{
    QODIALOG::ClearDoNotShowAgainDialogs();
    int shown = 0;

    // Unticked, or cancelled: asked again.
    EXPECT_EQ( ask( wxS( "replace" ), wxID_NO, false ), wxID_NO );
    // Cancelling is not remembered even with the box ticked, so the next question still counts one
    // box.
    EXPECT_EQ( ask( wxS( "replace" ), wxID_CANCEL, true ), wxID_CANCEL );
    EXPECT_EQ( ask( wxS( "replace" ), wxID_YES, false, &shown ), wxID_YES );
    EXPECT_EQ( shown, 1 );

    // Ticked: the same question answers without showing; another question is still asked.
    EXPECT_EQ( ask( wxS( "replace" ), wxID_NO, true ), wxID_NO );
    // The hook would answer yes here; getting no, with a count of 0, shows that the stored answer
    // was used.
    EXPECT_EQ( ask( wxS( "replace" ), wxID_YES, false, &shown ), wxID_NO );
    EXPECT_EQ( shown, 0 );
    EXPECT_EQ( ask( wxS( "other" ), wxID_YES, false, &shown ), wxID_YES );
    EXPECT_EQ( shown, 1 );

    // A box without a key never remembers.
    EXPECT_EQ( ask( wxEmptyString, wxID_YES, true ), wxID_YES );
    EXPECT_EQ( ask( wxEmptyString, wxID_NO, false, &shown ), wxID_NO );
    EXPECT_EQ( shown, 1 );

    QODIALOG::ClearDoNotShowAgainDialogs();
    EXPECT_EQ( ask( wxS( "replace" ), wxID_YES, false, &shown ), wxID_YES );
    EXPECT_EQ( shown, 1 );
}


TEST( GuiQoDialog, KindsGiveCaptionAndIcon )
{
    QODIALOG warning( nullptr, wxS( "Careful" ), QODIALOG::KD_WARNING );
    EXPECT_EQ( warning.GetCaption(), wxS( "Warning" ) );
    EXPECT_TRUE( warning.GetMessageDialogStyle() & wxICON_WARNING );

    QODIALOG titled( nullptr, wxS( "Careful" ), QODIALOG::KD_ERROR, wxS( "Export" ) );
    EXPECT_EQ( titled.GetCaption(), wxS( "Export" ) );
    EXPECT_TRUE( titled.GetMessageDialogStyle() & wxICON_ERROR );
}
