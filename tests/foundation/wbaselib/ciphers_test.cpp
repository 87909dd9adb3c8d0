// The expected values are published vectors, or answers of openssl and Python.
#include <gmock/gmock.h>

#include <cstdlib>

#include "foundation/byte_reader.h"
#include "foundation/test_key.h"
#include "foundation/wbaselib/blowfish.h"
#include "foundation/wbaselib/hash.h"
#include "foundation/wbaselib/random_generator.h"

using namespace WBASELIB;
using namespace testing;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Hex(const std::string& text) {
    Bytes bytes;
    for (size_t i = 0; i < text.size(); i += 2) bytes.push_back(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

CBigNumber Number(std::string_view hex) {
    CBigNumber number;
    EXPECT_TRUE(number.FromHex(hex));
    return number;
}

TEST(BigNumber, ConvertsTextsAndBytes) {
    CBigNumber number;
    EXPECT_TRUE(number.FromText(CBigNumber::Radix::Decimal, "18446744073709551616"));
    EXPECT_EQ(number.ToHex(), "10000000000000000");
    EXPECT_EQ(number.BitLength(), 65u);
    EXPECT_EQ(Number("00ff").ToText(CBigNumber::Radix::Decimal), "255");
    EXPECT_EQ(Number("").ToHex(), "0");
    EXPECT_FALSE(number.FromText(CBigNumber::Radix::Decimal, "1A"));
    EXPECT_FALSE(number.FromHex("1G"));
    EXPECT_EQ(number, Number("1"));

    number.SetBytes(Hex("00AABBCC"), 3);
    EXPECT_EQ(number, Number("AABBCC000001"));
    Bytes bytes(8);
    number.GetBytes(bytes, 2);
    EXPECT_EQ(bytes, Hex("00000000AABBCC00"));
}

TEST(BigNumber, RaisesToPowersOfEveryWindowSize) {
    const struct {
        const char *base, *exponent, *modulus, *result;
    } cases[] = {
        {"9F767", "18", "5EF2E04D", "2D094B87"},
        {"A6BD69FE29D76D4330F1446BEAB0C11FDECB91CE375BC8FBBC", "3B", "876CE2EF87B0B125", "43C34643183632C2"},
        {"C6A5387777330BDBD7210DFF", "F17FD3", "8D464138A62332553FC1EA37", "94DA92AF9057A70F9F1FA9A"},
        {"5F2DD97F1CFB10F62827688DE6A16A3B", "17E3EDE5271007814E8A2", "4976E7A21A1AFE878B33E968617959CF",
         "17BF30CC2F400AABCE483FF6F5C04FE"},
        {"35B7393FD42359", "1880DDE11CC9DEA959C212E9C82B1478C281D687C966C377B9AA2BB2EDB20",
         "128DBD25E63B229F1", "D09D84E4AAB1CD10"},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFD", "10001", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFD"},
        {"0", "5", "7", "0"},
        {"64", "0", "7", "1"},
        {"64", "1", "7", "64"},
        {"3", "5", "A", "none"},
        {"3", "5", "0", "none"},
    };
    for (const auto& c : cases) {
        const auto power = CBigNumber::ModExp(Number(c.base), Number(c.exponent), Number(c.modulus));
        EXPECT_EQ(power ? power->ToHex() : "none", c.result) << c.base << '^' << c.exponent;
    }
    // The two widest windows begin at 673 and 1,793 bits.
    std::string exponent;
    for (const char* result : {"562F898D13F776B9", "7163AEF89F77EEBF"}) {
        for (int i = 0; i < 16; ++i) exponent += "FEDCBA9876543210";
        EXPECT_EQ(CBigNumber::ModExp(Number("3"), Number(exponent), Number("FFFFFFFFFFFFFFC5")),
                  Number(result));
    }
}

TEST(Rsa, ReadsBlocksThatAnotherProgramMade) {
    CRSA key;
    Bytes out(6, '.');
    EXPECT_EQ(key.PublicDecrypt(out, Number("5")), CRSA::kArithmeticFailed);
    key.SetKey(
        "BD3A499956133040ADA8CB861C9A9EE5140107A5930C5EFE7F9C2F3FD7ECAA8A"
        "1E764D16DC66621AB34768354BE10CE532F708C215D030993A74A1D076417C91",
        "10001");
    const CBigNumber hello = Number(
        "4E579BFE9CADFA49F87220ADDC5F0DEAB35D93B95888CF08EA7925E2DDE8C489"
        "8EA5072944FE5047B19A47F062A73E307DFAE72DC95CEA5D155D1383723C7779");
    const CBigNumber typeOne = Number(
        "477915E07BAD20C584D302B44069FE3D33F9549642B2912F27E059D73B46B001"
        "BC25183360DAA14732D8CBFAB44EA7D2CB0AD85E04ED70B86F41AEA2C8C04CA1");
    EXPECT_EQ(key.PublicDecrypt(out, typeOne), CRSA::kWrongBlockType);
    EXPECT_EQ(key.PublicDecrypt(std::span(out).first(5), hello), CRSA::kTooLong);
    EXPECT_THAT(out, Each('.'));
    EXPECT_EQ(key.PublicDecrypt(out, hello), 5);
    EXPECT_THAT(out, ElementsAreArray("hello"));
}

TEST(Rsa, BlockOf1024BitsHolds123Bytes) {
    EXPECT_FALSE(BuildKey().PrivateEncrypt(Bytes(124, 7)));
    Bytes out(124);
    EXPECT_EQ(BuildKey().PublicDecrypt(out, BuildKey().PrivateEncrypt(Bytes(123, 7)).value()), 123);
    EXPECT_THAT(std::span(out).first(123), Each(7));
}

TEST(Blowfish, MatchesKnownAnswersInEveryModeAndInPlace) {
    using enum CBlowfish::Mode;
    const std::string key = "0123456789ABCDEFF0E1D2C3B4A59687";
    const ByteSpan text = AsBytes("whiteboard blocks, three");
    const Bytes three(text.begin(), text.end());
    const struct {
        std::string key;
        CBlowfish::Mode mode;
        Bytes plain;
        std::string enciphered;
    } cases[] = {
        {"0000000000000000", Plain, Hex("0000000000000000"), "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", Plain, Hex("FFFFFFFFFFFFFFFF"), "51866FD5B85ECB8A"},
        {"3000000000000000", Plain, Hex("1000000000000001"), "7D856F9A613063F2"},
        {"73686F7274", Plain, Hex("382062797465732E"), "627DE58F55A64BEE"},
        {key, Plain, three, "7787955cd56f5288afd841c32bf986a6ffe2c7d412a6c232"},
        {key, Chained, three, "e05bd5a3ca85a9ac12467fdde89741deb226471b7bbf651a"},
        {key, Feedback, three, "a76c48e2d471678b9be9e6c4676ecdb78b88745be38bd652"},
    };
    for (const auto& c : cases) {
        CBlowfish cipher;
        cipher.Initialize(Hex(c.key), {0xFEDCBA98, 0x76543210});
        Bytes bytes = c.plain;
        cipher.Encrypt(bytes, bytes, c.mode);
        EXPECT_EQ(bytes, Hex(c.enciphered));
        cipher.Decrypt(bytes, bytes, c.mode);
        EXPECT_EQ(bytes, c.plain);
    }
}

TEST(Blowfish, CutsLongKeysAndThrowsOnMisuse) {
    Bytes key(56, 1);
    CBlowfish cipher;
    cipher.Initialize(key);
    const uint32_t expected = cipher.EncryptBlock({1, 2}).left;
    key.push_back(2);
    cipher.Initialize(key);
    EXPECT_EQ(cipher.EncryptBlock({1, 2}).left, expected);

    EXPECT_THAT([&] { cipher.Initialize({}); }, ThrowsMessage<std::exception>(StrEq("Incorrect key length")));
    for (Bytes bytes : {Bytes(), Bytes(12)}) {
        EXPECT_THAT([&] { cipher.Decrypt(bytes, bytes); },
                    ThrowsMessage<std::exception>(StrEq("Incorrect buffer length")));
    }
}

TEST(Hash, IsMd5ButForItsInitialValues) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(200, 'a'), "887f30b43b2867f4a9accceee7d16e6c"},
    };
    for (const auto& [text, digest] : cases) {
        HashContext context = HashInit();
        context.state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
        HashUpdate(context, AsBytes(text).first(text.size() / 3));
        HashUpdate(context, AsBytes(text).subspan(text.size() / 3));
        EXPECT_THAT(HashFinal(context), ElementsAreArray(Hex(digest)));
        EXPECT_THAT(HashBuffer(AsBytes(text)), Not(ElementsAreArray(Hex(digest))));
    }
}

TEST(RandomPool, StartsZeroedAndLeavesTheHostsGeneratorAlone) {
    std::srand(1);
    CRandomGenerator random(1);
    EXPECT_EQ(random.Rand(), 41u);
    Bytes bytes(4096, 1);
    random.GetBytes(bytes);
    EXPECT_THAT(bytes, Each(0));
    random.Seed(1020);
    random.GetBytes(bytes);
    EXPECT_LT(std::ranges::count(bytes, 0), 100);
    EXPECT_EQ(std::rand(), 41);
}

TEST(RandomPool, StirsADigestInAroundItsEnd) {
    CRandomGenerator random(1);
    random.Seed(41 ^ 1020);  // The first draw is 41, so the digest goes in at 1020.
    Bytes bytes(4096);
    random.GetBytes(bytes);
    EXPECT_THAT(HashBuffer(bytes), ElementsAreArray(Hex("1BC8B4641B5BEB2E0C334B1DAA2CCE49")));
}

}  // namespace
