// Accounts that ask for the password at every session.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "SessionHarness.h"

namespace korvane {
namespace {

using test::Harness;
using test::TestAccount;

GatewayAccount PromptingAccount(TLoginType login = TLoginType::lPlain) {
    GatewayAccount account = TestAccount(login);
    account.EnterPassword = true;
    account.Password = "stored-not-used";
    return account;
}

void Authenticate(Harness& h) {
    h.core->serverData("220 ready\r\n");
    h.core->serverData("250 AUTH PLAIN LOGIN\r\n");
}

TEST(SessionPrompt, TypedPasswordIsUsedForAuth) {
    const struct {
        std::optional<std::string> typed;
        std::string wire;
    } cases[] = {
        {"typed", "AUTH PLAIN dXNlcgB1c2VyAHR5cGVk\r\n"},
        {"", "AUTH PLAIN dXNlcgB1c2VyAA==\r\n"},  // OK on an empty field: the empty password
    };
    for (const auto& c : cases) {
        Harness h(PromptingAccount());
        h.core->clientData("EHLO pc1\r\n");
        ASSERT_EQ(h.io.prompts.size(), 1u);
        EXPECT_EQ(h.io.prompts[0].account, "20240101120000");
        EXPECT_EQ(h.io.prompts[0].server, "smtp.example.net");
        EXPECT_EQ(h.io.prompts[0].user, "user");
        EXPECT_TRUE(h.io.connects.empty());  // no server connection before the answer
        h.core->passwordEntered(c.typed);
        ASSERT_EQ(h.io.connects.size(), 1u);
        Authenticate(h);
        EXPECT_EQ(h.io.toServer, "EHLO pc1\r\n" + c.wire);
    }
}

// AUTH LOGIN answers the password prompt with the typed password; the log shows the mask.
TEST(SessionPrompt, LoginSendsTheTypedPasswordMasked) {
    Harness h(PromptingAccount(TLoginType::lLogin));
    h.core->clientData("EHLO pc1\r\n");
    h.core->passwordEntered("first");
    Authenticate(h);
    h.core->serverData("334 VXNlcm5hbWU6\r\n");
    h.core->serverData("334 UGFzc3dvcmQ6\r\n");
    EXPECT_TRUE(h.io.toServer.ends_with("Zmlyc3Q=\r\n"));
    EXPECT_EQ(h.io.reports.back().text, "********\r\n");
}

TEST(SessionPrompt, CancelLeavesTheSessionWaiting) {
    Harness h(PromptingAccount());
    h.core->clientData("HELO pc1\r\n");
    h.core->passwordEntered(std::nullopt);
    EXPECT_EQ(h.io.toClient, "500 Password entering cancelled or timed-out\r\n");
    EXPECT_TRUE(h.io.connects.empty());
    h.core->clientData("HELO pc1\r\n");
    EXPECT_EQ(h.io.prompts.size(), 2u);
}

// One prompt per session: a greeting that comes while it is open replaces the one waiting for it.
TEST(SessionPrompt, GreetingWhilePromptingReplacesTheWaitingOne) {
    Harness h(PromptingAccount());
    h.core->clientData("HELO first\r\n");
    h.core->clientData("EHLO second\r\n");
    EXPECT_EQ(h.io.prompts.size(), 1u);
    h.core->passwordEntered("pw");
    h.core->serverData("220 ready\r\n");
    EXPECT_EQ(h.io.toServer, "EHLO second\r\n");
}

// The mail program left while the prompt was open: the answer finds nothing to do, and logs in to no server
// for it.
TEST(SessionPrompt, AnswerAfterTheMailProgramWentIsDropped) {
    Harness h(PromptingAccount());
    h.core->clientData("EHLO pc1\r\n");
    h.core->clientClosed();
    EXPECT_TRUE(h.core->ended());
    h.core->passwordEntered("late");
    EXPECT_TRUE(h.io.connects.empty());
    EXPECT_EQ(h.io.toClient, "");
    EXPECT_EQ(h.io.closes, 0);
}

// A mail program that ends its stream while the prompt is open still waits for the answer to its greeting,
// as it would without the prompt: it gets the server's answer, or the prompt's failure, and then its
// connection is closed.
TEST(SessionPrompt, EndOfTheStreamWhilePrompting) {
    Harness typed(PromptingAccount());
    typed.core->clientData("EHLO pc1\r\n");
    typed.core->clientInputEnded();
    EXPECT_EQ(typed.io.closes, 0);
    typed.core->passwordEntered("typed");
    ASSERT_EQ(typed.io.connects.size(), 1u);
    Authenticate(typed);
    EXPECT_EQ(typed.io.closes, 0);
    typed.core->serverData("235 2.7.0 Authentication successful\r\n");
    EXPECT_EQ(typed.io.toServer, "EHLO pc1\r\nAUTH PLAIN dXNlcgB1c2VyAHR5cGVk\r\n");
    EXPECT_EQ(typed.io.toClient, "250 2.7.0 Authentication successful\r\n");
    EXPECT_EQ(typed.io.closes, 1);
    EXPECT_EQ(typed.io.serverCloses, 1);

    Harness cancelled(PromptingAccount());
    cancelled.core->clientData("EHLO pc1\r\n");
    cancelled.core->clientInputEnded();
    cancelled.core->passwordEntered(std::nullopt);
    EXPECT_EQ(cancelled.io.toClient, "500 Password entering cancelled or timed-out\r\n");
    EXPECT_EQ(cancelled.io.closes, 1);
    EXPECT_TRUE(cancelled.io.connects.empty());
}

// An account without the prompt uses its stored password and never asks.
TEST(SessionPrompt, StoredPasswordWithoutPrompt) {
    Harness h;
    h.core->clientData("EHLO pc1\r\n");
    EXPECT_TRUE(h.io.prompts.empty());
    h.core->passwordEntered("ignored");
    EXPECT_EQ(h.io.connects.size(), 1u);
}

}  // namespace
}  // namespace korvane
