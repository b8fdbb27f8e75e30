// The phone host's JNI side against a fake JNIEnv: a hand-made function table that plays the activity,
// records every lookup and call with its name, signature and arguments, and counts references. Checks
// the host-method table, how each call packs its arguments and reads its answer, the failures Java can
// throw at it, and that the activity's native callbacks reach the scene.
#if defined(CONTOUR_HAVE_JNI)

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/host/AndroidHost.h"
#include "tests/engine/host/MessageRecorder.h"

namespace {

using engine::AndroidHost;
using engine::AndroidHostDef;
using engine::HostArg;
using engine::HostValue;
using engine::JniResult;

// A decoded argument as the fake activity received it.
using JavaArg = std::variant<bool, int32_t, int64_t, std::u16string>;

// One entry of the log the fake keeps. Lookups and calls share the list, so a test can check their
// order; for a lookup the arguments stay empty.
struct JniCall {
    std::string function;  // "GetMethodID", "CallVoidMethodA", ...
    std::string name;
    std::string signature;
    std::vector<JavaArg> args;
};

struct FakeMethod {
    std::string name;
    std::string signature;
};

// The fake VM: one activity object of one class, strings as UTF-16, the references it handed out.
struct FakeJvm {
    // Only the addresses of these two matter: they are the handles the host passes back, and the
    // table's functions compare against them.
    _jobject activity;
    _jclass activityClass;
    // A deque, because adding at its end leaves the existing elements in place; in a vector,
    // growth would invalidate the ids already handed out.
    std::deque<FakeMethod> methodIds;  // a jmethodID is the address of an element
    // Also a deque for stable addresses, since these serve as the keys of the map below. Entries
    // stay after their reference is deleted.
    std::deque<_jstring> stringObjects;
    std::map<jstring, std::u16string> strings;

    std::vector<JniCall> calls;
    std::vector<JNINativeMethod> registered;
    std::set<std::string> missing;   // methods the activity does not have
    std::set<std::string> throwing;  // methods that throw when called
    jint registerResult = JNI_OK;
    // Plays the VM's pending exception: a failed lookup or a throwing method sets it, and
    // ExceptionClear takes it away.
    bool pending = false;
    int exceptionsCleared = 0;
    // Raised by each string made and each GetObjectClass, lowered by DeleteLocalRef; a host that
    // releases what it was given brings it back to zero.
    int liveLocals = 0;
    int liveGlobals = 0;

    // What the Java methods answer.
    jboolean boolAnswer = JNI_TRUE;
    jint intAnswer = 0;
    jlong longAnswer = 0;
    std::u16string stringAnswer;
    bool nullString = false;

    jstring MakeString(std::u16string text) {
        stringObjects.emplace_back();
        jstring s = &stringObjects.back();
        strings[s] = std::move(text);
        ++liveLocals;
        return s;
    }
    // Undoes the cast made in GetMethodID, so it accepts only ids that came from there.
    const FakeMethod& Method(jmethodID id) const { return *reinterpret_cast<const FakeMethod*>(id); }

    // Walks the parameter part of the signature and takes one value for each type. For
    // (Ljava/lang/String;Ljava/lang/String;I)V it reads values 0 and 1 as strings and value 2 as
    // an int. With no parameters the loop ends at once and the values are not touched, so they may
    // be null.
    std::vector<JavaArg> Decode(const std::string& signature, const jvalue* values) {
        std::vector<JavaArg> out;
        // Index 0 is the opening parenthesis.
        size_t i = 1;
        size_t n = 0;
        while (signature[i] != ')') {
            const jvalue& v = values[n++];
            if (signature[i] == 'Z') {
                out.emplace_back(v.z != JNI_FALSE);
                ++i;
            } else if (signature[i] == 'I') {
                out.emplace_back(static_cast<int32_t>(v.i));
                ++i;
            } else if (signature[i] == 'J') {
                out.emplace_back(static_cast<int64_t>(v.j));
                ++i;
            } else {
                // A reference that is no known string is recorded as a marker text, so the
                // comparison in the test fails with something readable.
                const auto found = strings.find(static_cast<jstring>(v.l));
                out.emplace_back(found != strings.end() ? found->second : u"<not a string>");
                // An object type runs up to its semicolon; the next type starts right after it.
                i = signature.find(';', i) + 1;
            }
        }
        return out;
    }
    // Decodes during the call, while the arguments are still valid, and records the call even when
    // the method is set to throw.
    void Record(const char* function, jmethodID id, const jvalue* values) {
        const FakeMethod& m = Method(id);
        calls.push_back({function, m.name, m.signature, Decode(m.signature, values)});
        if (throwing.count(m.name) != 0) {
            pending = true;
        }
    }
};

// The table holds plain function pointers, so its lambdas cannot capture anything and reach the
// fake through this pointer. It must be set for as long as a host exists, because the host's
// destructor still releases references through the table.
FakeJvm* g_Jvm = nullptr;

// Builds the function table behind the fake JNIEnv. Entries not filled in stay null, so a host
// that starts using another JNI function crashes the test until that entry is added here.
JNINativeInterface_ MakeTable() {
    JNINativeInterface_ t{};
    t.NewGlobalRef = [](JNIEnv*, jobject obj) -> jobject {
        // The same pointer comes back; only the count shows that a global reference was taken.
        ++g_Jvm->liveGlobals;
        return obj;
    };
    t.DeleteGlobalRef = [](JNIEnv*, jobject) { --g_Jvm->liveGlobals; };
    t.DeleteLocalRef = [](JNIEnv*, jobject) { --g_Jvm->liveLocals; };
    t.GetObjectClass = [](JNIEnv*, jobject obj) -> jclass {
        EXPECT_EQ(obj, &g_Jvm->activity);
        ++g_Jvm->liveLocals;
        return &g_Jvm->activityClass;
    };
    t.RegisterNatives = [](JNIEnv*, jclass cls, const JNINativeMethod* methods, jint n) -> jint {
        EXPECT_EQ(cls, &g_Jvm->activityClass);
        // Keeps a copy, so tests can call the natives later whatever becomes of the host's own
        // array.
        g_Jvm->registered.assign(methods, methods + n);
        return g_Jvm->registerResult;
    };
    t.ExceptionCheck = [](JNIEnv*) -> jboolean { return g_Jvm->pending ? JNI_TRUE : JNI_FALSE; };
    // A real VM prints the exception here; the fake has nothing to print and leaves the exception
    // pending.
    t.ExceptionDescribe = [](JNIEnv*) {};
    t.ExceptionClear = [](JNIEnv*) {
        g_Jvm->pending = false;
        ++g_Jvm->exceptionsCleared;
    };
    t.GetMethodID = [](JNIEnv*, jclass cls, const char* name, const char* sig) -> jmethodID {
        EXPECT_EQ(cls, &g_Jvm->activityClass);
        g_Jvm->calls.push_back({"GetMethodID", name, sig, {}});
        if (g_Jvm->missing.count(name) != 0) {
            // As in a real VM, a failed lookup returns null and also leaves an exception that the
            // caller has to clear.
            g_Jvm->pending = true;  // NoSuchMethodError
            return nullptr;
        }
        g_Jvm->methodIds.push_back({name, sig});
        return reinterpret_cast<jmethodID>(&g_Jvm->methodIds.back());
    };
    // The length comes from the caller, not from a terminator, so a NUL inside the text survives.
    t.NewString = [](JNIEnv*, const jchar* units, jsize len) -> jstring {
        return g_Jvm->MakeString(
            std::u16string(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(len)));
    };
    t.GetStringLength = [](JNIEnv*, jstring s) -> jsize {
        return static_cast<jsize>(g_Jvm->strings.at(s).size());
    };
    // Copies just the units asked for and adds no terminator.
    t.GetStringRegion = [](JNIEnv*, jstring s, jsize start, jsize len, jchar* buf) {
        const std::u16string& text = g_Jvm->strings.at(s);
        for (jsize i = 0; i < len; ++i) {
            buf[i] = static_cast<jchar>(text[static_cast<size_t>(start + i)]);
        }
    };
    t.CallVoidMethodA = [](JNIEnv*, jobject obj, jmethodID id, const jvalue* args) {
        EXPECT_EQ(obj, &g_Jvm->activity);
        g_Jvm->Record("CallVoidMethodA", id, args);
    };
    t.CallBooleanMethodA = [](JNIEnv*, jobject, jmethodID id, const jvalue* args) -> jboolean {
        g_Jvm->Record("CallBooleanMethodA", id, args);
        // The answer is returned even when the method threw, so a host that skips the exception
        // check would pick up a value it must not use.
        return g_Jvm->boolAnswer;
    };
    t.CallIntMethodA = [](JNIEnv*, jobject, jmethodID id, const jvalue* args) -> jint {
        g_Jvm->Record("CallIntMethodA", id, args);
        return g_Jvm->intAnswer;
    };
    t.CallLongMethodA = [](JNIEnv*, jobject, jmethodID id, const jvalue* args) -> jlong {
        g_Jvm->Record("CallLongMethodA", id, args);
        return g_Jvm->longAnswer;
    };
    t.CallObjectMethodA = [](JNIEnv*, jobject, jmethodID id, const jvalue* args) -> jobject {
        g_Jvm->Record("CallObjectMethodA", id, args);
        // A null answer creates no reference, so there is none for the host to release.
        return g_Jvm->nullString ? nullptr : g_Jvm->MakeString(g_Jvm->stringAnswer);
    };
    return t;
}

// Joins a fake activity, a host and a scene with an object named Platform whose recorder notes the
// messages that arrive. The host is made by each test through MakeHost, so that a test can set up
// failures first.
class AndroidHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Jvm = &jvm;
        // In C++ a JNIEnv is a thin wrapper that forwards to this table, so each call the host
        // makes lands in the fake.
        env.functions = &table;
        receiver = scene.CreateObject("Platform")->AddComponent<test::MessageRecorder>();
    }
    void TearDown() override {
        // The host goes first: its destructor releases global references through g_Jvm.
        host.reset();
        g_Jvm = nullptr;
    }
    AndroidHost& MakeHost() {
        host = std::make_unique<AndroidHost>(
            AndroidHostDef{.env = [this] { return &env; }, .activity = &jvm.activity});
        host->SetCallbackTarget(&scene);
        // Drops what construction recorded, so tests see only their own calls. The registered
        // natives and the reference counts are kept.
        jvm.calls.clear();
        return *host;
    }
    std::vector<JniCall> CallsOf(std::string_view function) const {
        std::vector<JniCall> out;
        for (const JniCall& c : jvm.calls) {
            if (c.function == function) {
                out.push_back(c);
            }
        }
        return out;
    }
    // Calls the native Java would call, with its registered C signature.
    void JavaCallsBack(std::string_view name, const char16_t* arg) {
        for (const JNINativeMethod& m : jvm.registered) {
            if (name != m.name) {
                continue;
            }
            // The pointer must be cast to the exact type the native was registered for: a null
            // argument picks the form without a string, which fits only ()V.
            if (arg == nullptr) {
                reinterpret_cast<void (*)(JNIEnv*, jclass)>(m.fnPtr)(&env, &jvm.activityClass);
            } else {
                // The string raises liveLocals and nothing here lowers it, so that count says
                // nothing after a callback.
                jstring text = jvm.MakeString(arg);
                reinterpret_cast<void (*)(JNIEnv*, jclass, jstring)>(m.fnPtr)(&env, &jvm.activityClass, text);
            }
            return;
        }
        ADD_FAILURE() << "no native registered as " << name;
    }
    // Returns what arrives during one tick. Messages wait in the scene until it ticks, so clearing
    // the list first loses nothing that is still queued.
    std::vector<std::string> Delivered() {
        receiver->received.clear();
        scene.Tick(1.0f / 60.0f);
        return receiver->received;
    }

    FakeJvm jvm;
    // Env points into this member, so the table has to live as long as the host does.
    JNINativeInterface_ table = MakeTable();
    JNIEnv env{};
    engine::Scene scene;
    engine::Ref<test::MessageRecorder> receiver;
    std::unique_ptr<AndroidHost> host;
};

// The host-method table as the activity declares it.
struct Expected {
    const char* name;
    const char* signature;
    JniResult result;
};
// The order counts too, as the table test compares entry by entry.
const std::vector<Expected> kExpected = {
    {"internalVibrateSmall", "()V", JniResult::Void},
    {"internalVibrateBig", "()V", JniResult::Void},
    {"internalShowAdsBanner", "()V", JniResult::Void},
    {"internalHideAdsBanner", "()V", JniResult::Void},
    {"internalShowAdsInterstitial", "()V", JniResult::Void},
    {"internalIsAdsInterstitialReady", "()Z", JniResult::Bool},
    {"internalShowVideoAds", "()V", JniResult::Void},
    {"internalIsVideoAdsReady", "()Z", JniResult::Bool},
    {"internalGetTimeLeft", "()J", JniResult::Long},
    {"internalHideFakeLoading", "()V", JniResult::Void},
    {"internalGetServerTime", "()J", JniResult::Long},
    {"internalRating", "()V", JniResult::Void},
    {"CheckNetworkAccess", "()Z", JniResult::Bool},
    {"flurryLogEvent", "(Ljava/lang/String;)V", JniResult::Void},
    {"flurryLogEventMap", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", JniResult::Void},
    {"getModel", "()Ljava/lang/String;", JniResult::String},
    {"shareImage", "(Ljava/lang/String;Ljava/lang/String;I)V", JniResult::Void},
    {"showToastLong", "(Ljava/lang/String;)V", JniResult::Void},
    {"showToastShort", "(Ljava/lang/String;)V", JniResult::Void},
    {"getPhoneMemory", "()J", JniResult::Long},
    {"getAPILevel", "()I", JniResult::Int},
    {"setNotificationStatus", "(Z)V", JniResult::Void},
    {"isNotificationOn", "()Z", JniResult::Bool},
    {"setNotificationAlarm", "(Z)V", JniResult::Void},
    {"getGraphicsMemory", "()J", JniResult::Long},
    {"getProcessorCount", "()I", JniResult::Int},
    {"getProcessorFrequency", "()I", JniResult::Int},
    {"requestNotificationPermission", "()Z", JniResult::Bool},
    {"getSafeAreaInsets", "()Ljava/lang/String;", JniResult::String},
};

TEST_F(AndroidHostTest, TableHasEveryHostMethodWithItsSignatureAndResult) {
    const auto methods = AndroidHost::Methods();
    // An ASSERT, since the loop indexes both tables with one counter.
    ASSERT_EQ(methods.size(), kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i) {
        EXPECT_STREQ(methods[i].name, kExpected[i].name);
        EXPECT_STREQ(methods[i].signature, kExpected[i].signature) << kExpected[i].name;
        EXPECT_EQ(methods[i].result, kExpected[i].result) << kExpected[i].name;
    }
}

// Each method is called once with arguments made from its signature; the activity must see them in
// order, through the Call function of its result type, and the answer must come back in the kind the
// bridge reads (bool, int32, int64, text).
TEST_F(AndroidHostTest, EveryMethodPacksItsArgumentsAndReadsItsAnswer) {
    MakeHost();
    // A definite false must come back as a bool, not as the empty answer that stands for no
    // result.
    jvm.boolAnswer = JNI_FALSE;
    jvm.intAnswer = 34;
    jvm.longAnswer = 5'000'000'000LL;  // beyond 32 bits
    jvm.stringAnswer = u"Phone \u00e9";
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        std::vector<HostArg> args;
        std::vector<JavaArg> want;
        const std::string sig = e.signature;
        // Walks the signature as Decode does, but makes the arguments. The values depend on the
        // position so that swapped arguments show: shareImage gets arg0, arg1 and -9, which is -7
        // - 2.
        for (size_t i = 1; sig[i] != ')';) {
            const int position = static_cast<int>(args.size());
            if (sig[i] == 'Z') {
                args.emplace_back(position % 2 == 0);
                want.emplace_back(position % 2 == 0);
                ++i;
            } else if (sig[i] == 'I') {
                args.emplace_back(int32_t{-7 - position});
                want.emplace_back(int32_t{-7 - position});
                ++i;
            } else {
                const std::string text = "arg" + std::to_string(position);
                args.emplace_back(text);
                // Widening byte by byte is correct here because the text is plain ASCII.
                want.emplace_back(std::u16string(text.begin(), text.end()));
                i = sig.find(';', i) + 1;
            }
        }
        jvm.calls.clear();
        const HostValue answer = host->Call(e.name, args);

        // One lookup and one call: the host has not used this method before, and the list was
        // cleared just above.
        ASSERT_EQ(jvm.calls.size(), 2u);
        EXPECT_EQ(jvm.calls[0].function, "GetMethodID");
        EXPECT_EQ(jvm.calls[0].name, e.name);
        EXPECT_EQ(jvm.calls[0].signature, e.signature);
        const char* function = e.result == JniResult::Void   ? "CallVoidMethodA"
                               : e.result == JniResult::Bool ? "CallBooleanMethodA"
                               : e.result == JniResult::Int  ? "CallIntMethodA"
                               : e.result == JniResult::Long ? "CallLongMethodA"
                                                             : "CallObjectMethodA";
        EXPECT_EQ(jvm.calls[1].function, function);
        EXPECT_EQ(jvm.calls[1].args, want);
        switch (e.result) {
            case JniResult::Void:
                EXPECT_TRUE(std::holds_alternative<std::monostate>(answer));
                break;
            case JniResult::Bool:
                // Comparing variants checks the kind as well as the value, so an int32 answer
                // would not equal an int64 of the same number.
                EXPECT_EQ(answer, HostValue(false));
                break;
            case JniResult::Int:
                EXPECT_EQ(answer, HostValue(int32_t{34}));
                break;
            case JniResult::Long:
                EXPECT_EQ(answer, HostValue(int64_t{5'000'000'000LL}));
                break;
            case JniResult::String:
                // The single unit U+00E9 becomes the two bytes C3 A9 in UTF-8.
                EXPECT_EQ(answer, HostValue(std::string("Phone \xc3\xa9")));
                break;
        }
        EXPECT_EQ(jvm.liveLocals, 0) << "local references left behind";
    }
}

TEST_F(AndroidHostTest, LooksEachMethodUpOnceAndReleasesItsReferences) {
    MakeHost();
    EXPECT_EQ(jvm.liveGlobals, 2);  // the activity and its class
    for (int i = 0; i < 3; ++i) {
        host->Call("flurryLogEventMap", {std::string("Level"), std::string("level_win0"), std::string("3")});
        host->Call("internalIsVideoAdsReady", {});
    }
    // Six calls but two lookups, one for each method, so the host keeps the ids it has found.
    EXPECT_EQ(CallsOf("GetMethodID").size(), 2u);
    EXPECT_EQ(CallsOf("CallVoidMethodA").size(), 3u);
    // Each flurryLogEventMap call made three Java strings, and all nine have been released.
    EXPECT_EQ(jvm.liveLocals, 0);
    host.reset();
    EXPECT_EQ(jvm.liveGlobals, 0);
}

// The host checks the name and the arguments against its table before it touches JNI, and its log
// line spells out the types the method takes.
TEST_F(AndroidHostTest, BadCallsAnswerNothingAndReachNoJava) {
    MakeHost();
    engine::LogCapture log;
    struct Case {
        const char* method;
        std::vector<HostArg> args;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"internalShowRewardedThing", {}, "unknown host method internalShowRewardedThing"},
        {"showToastShort", {}, "showToastShort takes (text)"},
        {"showToastShort", {int32_t{3}}, "showToastShort takes (text)"},
        {"setNotificationAlarm", {std::string("true")}, "setNotificationAlarm takes (bool)"},
        {"shareImage",
         {std::string("a"), int32_t{1}, std::string("b")},
         "shareImage takes (text, text, int)"},
        {"internalVibrateBig", {true}, "internalVibrateBig takes ()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        log.Clear();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(host->Call(c.method, c.args)));
        EXPECT_TRUE(log.Contains(c.logged));
    }
    // Not even a lookup was made.
    EXPECT_TRUE(jvm.calls.empty());
}

TEST_F(AndroidHostTest, JavaFailuresFallBackAndLaterCallsStillWork) {
    engine::LogCapture log;
    MakeHost();
    // A method that throws: the exception is cleared and the bridge gets no answer (its default).
    jvm.throwing.insert("internalGetTimeLeft");
    // The fake returns this number even while it throws, so an empty answer proves that the host
    // looked at the exception and not at the value.
    jvm.longAnswer = 1200;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(host->Call("internalGetTimeLeft", {})));
    // The exception must be cleared, as JNI allows hardly any call while one is pending.
    EXPECT_FALSE(jvm.pending);
    EXPECT_TRUE(log.Contains("internalGetTimeLeft threw"));
    jvm.throwing.clear();
    EXPECT_EQ(host->Call("internalGetTimeLeft", {}), HostValue(int64_t{1200}));

    // A method the activity lacks: looked up once, logged once, never called.
    jvm.missing.insert("getPhoneMemory");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(host->Call("getPhoneMemory", {})));
    }
    EXPECT_FALSE(jvm.pending);
    // One line for two calls shows that the failed lookup is remembered too.
    EXPECT_EQ(log.Count("the activity has no method getPhoneMemory()J"), 1);
    EXPECT_EQ(CallsOf("CallLongMethodA").size(), 2u);  // both from internalGetTimeLeft

    // A null string answer.
    jvm.nullString = true;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(host->Call("getModel", {})));
    EXPECT_EQ(jvm.liveLocals, 0);
}

TEST_F(AndroidHostTest, WithoutAnEnvironmentEveryCallAnswersNothing) {
    engine::LogCapture log;
    // The host is built directly, since MakeHost always supplies an environment.
    AndroidHost detached(
        AndroidHostDef{.env = [] { return static_cast<JNIEnv*>(nullptr); }, .activity = &jvm.activity});
    EXPECT_TRUE(log.Contains("no JNI environment"));
    EXPECT_FALSE(detached.nativesRegistered());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(detached.Call("isNotificationOn", {})));
    // The activity is valid here, but without an environment there is no way to reach it.
    EXPECT_TRUE(jvm.calls.empty());
}

TEST_F(AndroidHostTest, TextCrossesAsUtf16BothWays) {
    MakeHost();
    // "é", a musical symbol outside the basic plane, and a stray byte that is not UTF-8.
    host->Call("showToastLong", {std::string("caf\xc3\xa9 \xf0\x9d\x84\x9e \xff!")});
    const auto toast = CallsOf("CallVoidMethodA");
    ASSERT_EQ(toast.size(), 1u);
    // The symbol outside the basic plane takes two UTF-16 units, and the stray byte turns into the
    // replacement character without harming the text around it.
    EXPECT_EQ(toast[0].args, std::vector<JavaArg>{std::u16string(u"caf\u00e9 \U0001D11E \uFFFD!")});

    jvm.stringAnswer = u"\U0001F600 model";
    EXPECT_EQ(host->Call("getModel", {}), HostValue(std::string("\xf0\x9f\x98\x80 model")));
}

TEST(AndroidHostUtf, ConvertsAndReplacesWhatIsNotText) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"plain", u"plain"},
        {"\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"\xc3", u"\uFFFD"},                                   // truncated at the end
        {"\xe2\x82z", u"\uFFFDz"},                             // truncated before a plain byte
        {"\xc0\xaf", u"\uFFFD"},                               // overlong '/'
        {"\xed\xa0\x80", u"\uFFFD"},                           // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD"},                       // above U+10FFFF
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // NUL stays inside the text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
    // The replacement character is EF BF BD in UTF-8. The y ends the hex escape in both literals
    // because it is no hex digit.
    EXPECT_EQ(engine::Utf16ToUtf8(u"x\xD800y"), "x\xef\xbf\xbdy");  // a lone high surrogate
    EXPECT_EQ(engine::Utf16ToUtf8(u"\xDC00"), "\xef\xbf\xbd");      // a lone low surrogate
    // The pair D834 DD1E joins to one code point: 10000 + D000 + 11E = 1D11E in hex, four bytes in
    // UTF-8.
    EXPECT_EQ(engine::Utf16ToUtf8(u"\U0001D11E\u00e9"), "\xf0\x9d\x84\x9e\xc3\xa9");
}

TEST_F(AndroidHostTest, CallbacksFromJavaReachTheBridgeObject) {
    MakeHost();
    ASSERT_TRUE(host->nativesRegistered());
    ASSERT_EQ(jvm.registered.size(), 5u);
    // A map, so the order of registration does not matter; the names and signatures must match
    // exactly, or Java could not bind them.
    std::map<std::string, std::string> natives;
    for (const JNINativeMethod& m : jvm.registered) {
        natives[m.name] = m.signature;
        EXPECT_NE(m.fnPtr, nullptr);
    }
    EXPECT_EQ(natives, (std::map<std::string, std::string>{
                           {"VideoAdsClosedCallBack", "(Ljava/lang/String;)V"},
                           {"VideoAdsReadyCallBack", "(Ljava/lang/String;)V"},
                           {"OnInterstitialAdClosed", "()V"},
                           {"NotificationPermissionCallBack", "(Ljava/lang/String;)V"},
                           {"SafeAreaChangedCallBack", "(Ljava/lang/String;)V"},
                       }));

    JavaCallsBack("VideoAdsReadyCallBack", u"rewardedVideo");
    JavaCallsBack("VideoAdsClosedCallBack", u"rewarded\u00e9");
    JavaCallsBack("OnInterstitialAdClosed", nullptr);
    JavaCallsBack("NotificationPermissionCallBack", u"denied");
    JavaCallsBack("SafeAreaChangedCallBack", u"132,0,96,0");
    // All five arrive in one tick, in the order Java sent them, each as the name, a colon and the
    // text. The callback without an argument delivers an empty text.
    EXPECT_EQ(Delivered(),
              (std::vector<std::string>{"VideoAdsReadyCallBack:rewardedVideo",
                                        "VideoAdsClosedCallBack:rewarded\xc3\xa9",
                                        "OnInterstitialAdClosed:", "NotificationPermissionCallBack:denied",
                                        "SafeAreaChangedCallBack:132,0,96,0"}));

    // Once the host is gone a late callback is dropped, not delivered to freed memory.
    const std::vector<JNINativeMethod> registered = jvm.registered;
    // The natives can still be called after this, just as Java may call them after the host has
    // gone.
    host.reset();
    engine::LogCapture log;
    jvm.registered = registered;
    JavaCallsBack("VideoAdsClosedCallBack", u"rewardedVideo");
    EXPECT_TRUE(log.Contains("callback VideoAdsClosedCallBack dropped"));
    // The scene and its receiver still exist, so an empty list shows that the host's end, not
    // theirs, stopped the message.
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(AndroidHostTest, FailedRegistrationIsReportedAndCallsStillWork) {
    engine::LogCapture log;
    // Set before MakeHost, because the natives are registered in there.
    jvm.registerResult = JNI_ERR;
    MakeHost();
    EXPECT_FALSE(host->nativesRegistered());
    EXPECT_TRUE(log.Contains("callbacks could not be registered"));
    jvm.boolAnswer = JNI_TRUE;
    // Calls into Java do not depend on the callbacks, so they work even when registration failed.
    EXPECT_EQ(host->Call("isNotificationOn", {}), HostValue(true));
}

}  // namespace

#endif  // CONTOUR_HAVE_JNI
