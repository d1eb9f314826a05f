// libFuzzer target: card files as the address-book folder holds them. Every readable card is mapped
// to a record, back to a card and written, and the written card must read again as one card.
#include "fuzz/FuzzSupport.h"
#include "platform/ABVCardMapping.h"
#include "platform/VCard.h"

using namespace carvello;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startHome(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<platform::VCardBlock> blocks = platform::VCardText::parse(fuzzing::bytesOf(data, size));
    for (const platform::VCardBlock& block : blocks) {
        if (!block.isCard)
            continue;
        const platform::ABRecordPtr record = platform::ABVCard::recordFromCard(block.card);
        if (!record)
            continue;
        (void)platform::ABVCard::composedName(*record);
        const QByteArray written = platform::VCardText::serialize(platform::ABVCard::cardFromRecord(*record));
        const QList<platform::VCardBlock> again = platform::VCardText::parse(written);
        if (again.size() != 1 || !again.first().isCard) {
            std::fprintf(stderr, "a written card does not read back as one card\n");
            std::abort();
        }
    }
    return 0;
}
