/*
 * Checks EXPRESSION_EVALUATOR, which replaces each @{...} in a text by its value and copies the
 * rest. An expression that fails stays as written or gives way to its message in angle brackets,
 * depending on the constructor flag; either way the message is kept for GetErrors. Each call of
 * Evaluate starts with an empty error list, so one evaluator can serve several texts.
 */
#include <gtest/gtest.h>

#include <expression_evaluator.h>


TEST( ExpressionEvaluator, ReplacesEveryExpressionByItsValue )
{
    // Powers group from the right: 2 ^ 3 ^ 2 is 2 ^ 9 = 512, not 8 ^ 2 = 64. Values are rounded to
    // ten decimals and lose trailing zeros, so 0.1 + 0.2 shows as 0.3 and a tiny negative value as
    // 0 without a sign. An empty @{} is left as text.
    const std::pair<const char*, const char*> cases[] = {
        { "no expression", "no expression" },
        { "@{1+2}", "3" },
        { "R@{2*3+1}-@{10/4}", "R7-2.5" },
        { "@{ 2 ^ 3 ^ 2 }", "512" },
        { "@{-(1 - 4) * 2}", "6" },
        { "@{7 % 4}", "3" },
        { "@{0.1 + 0.2}", "0.3" },
        { "@{1/3}", "0.3333333333" },
        { "@{-0.00000000001}", "0" },
        { "@{round(2.5)} @{floor(-1.5)} @{ceil(1.2)} @{abs(-3)}", "3 -2 2 3" },
        { "@{max(1, 5, 3)}/@{min(4, 2)}/@{sqrt(16)}", "5/2/4" },
        { "@{1e3}", "1000" },
        { "{@{1}}", "{1}" },
        { "50% off @{}", "50% off @{}" },
    };

    for( const auto& [text, shown] : cases )
    {
        SCOPED_TRACE( text );
        EXPECT_EQ( EXPRESSION_EVALUATOR( false ).Evaluate( wxString::FromUTF8( text ) ), wxString::FromUTF8( shown ) );
    }
}


TEST( ExpressionEvaluator, FailedExpressionsStayAsWrittenAndReportWhy )
{
    struct CASE
    {
        const char* text;
        const char* shown;   // with errors left in place
        const char* marked;  // with errors in the text
        const char* error;
    };

    // Inner braces are paired, so @{${ROW}+1} ends at its last brace and the message replaces all
    // of it. In the last row no brace closes the expression, so the text stays the same in both
    // modes and only the error list tells of the failure.
    const CASE cases[] = {
        { "a @{1/0} b", "a @{1/0} b", "a <division by zero> b", "division by zero" },
        { "@{5 % 0}", "@{5 % 0}", "<division by zero>", "division by zero" },
        { "@{${ROW}+1}", "@{${ROW}+1}", "<unexpected '$'>", "unexpected '$'" },
        { "@{1+}", "@{1+}", "<missing operand>", "missing operand" },
        { "@{(1+2}", "@{(1+2}", "<missing ')'>", "missing ')'" },
        { "@{1 2}", "@{1 2}", "<unexpected '2'>", "unexpected '2'" },
        { "@{pi}", "@{pi}", "<unknown name 'pi'>", "unknown name 'pi'" },
        { "@{cos(0)}", "@{cos(0)}", "<unknown function 'cos'>", "unknown function 'cos'" },
        { "@{abs(1, 2)}", "@{abs(1, 2)}", "<abs takes 1 argument>", "abs takes 1 argument" },
        { "@{sqrt(-1)}", "@{sqrt(-1)}", "<square root of a negative number>", "square root of a negative number" },
        { "@{10^400}", "@{10^400}", "<result out of range>", "result out of range" },
        { "x @{1+2", "x @{1+2", "x @{1+2", "missing '}' after '@{'" },
    };

    for( const CASE& c : cases )
    {
        SCOPED_TRACE( c.text );
        EXPRESSION_EVALUATOR quiet( false );
        EXPECT_EQ( quiet.Evaluate( wxString::FromUTF8( c.text ) ), wxString::FromUTF8( c.shown ) );
        // One failed expression gives one message, without follow-up errors.
        ASSERT_EQ( quiet.GetErrors().size(), 1u );
        EXPECT_EQ( quiet.GetErrors()[0], wxString::FromUTF8( c.error ) );

        EXPRESSION_EVALUATOR marking( true );
        EXPECT_EQ( marking.Evaluate( wxString::FromUTF8( c.text ) ), wxString::FromUTF8( c.marked ) );
    }

    // Good and bad expressions in one text; the next run starts without errors.
    EXPRESSION_EVALUATOR evaluator( false );
    // The failure in the middle does not keep the expression after it from being computed.
    EXPECT_EQ( evaluator.Evaluate( wxS( "@{2*2} @{2/0} @{1+1}" ) ), wxS( "4 @{2/0} 2" ) );
    EXPECT_EQ( evaluator.GetErrors().size(), 1u );
    EXPECT_EQ( evaluator.Evaluate( wxS( "@{1}" ) ), wxS( "1" ) );
    EXPECT_FALSE( evaluator.HasErrors() );
}


TEST( ExpressionEvaluator, DeepNestingIsRefusedNotFollowed )
{
    // A parser that calls itself for each level could run out of stack here. Signs nest without
    // any parentheses, so they need the limit as well, while 50 levels must still work.
    const wxString parens = wxS( "@{" ) + wxString( '(', 100000 ) + wxS( "1" ) + wxString( ')', 100000 ) + wxS( "}" );
    const wxString signs = wxS( "@{" ) + wxString( '-', 100000 ) + wxS( "1}" );
    const wxString shallow = wxS( "@{" ) + wxString( '(', 50 ) + wxS( "2" ) + wxString( ')', 50 ) + wxS( "}" );

    for( const wxString& text : { parens, signs } )
    {
        EXPRESSION_EVALUATOR evaluator( false );
        EXPECT_EQ( evaluator.Evaluate( text ), text );
        ASSERT_EQ( evaluator.GetErrors().size(), 1u );
        EXPECT_EQ( evaluator.GetErrors()[0], wxS( "expression nested too deeply" ) );
    }

    EXPECT_EQ( EXPRESSION_EVALUATOR( false ).Evaluate( shallow ), wxS( "2" ) );
}
