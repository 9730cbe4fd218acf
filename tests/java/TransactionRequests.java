package com.korvex.pelorix;

import java.util.ArrayList;
import java.util.List;

/** Transaction requests for the end-to-end tests of both families. */
final class TransactionRequests {
    private TransactionRequests() {
    }

    /** The required members but "Amount", without the closing brace. */
    static final String REQUIRED = "{\"Timeout\":30,\"PaymentMethods\":7,\"QuickChip\":false,\"EMVOnly\":true";

    /** Amount texts that are not decimal text. */
    private static final String[] NOT_DECIMAL = {"12,50", "1e3", "0x10", "-0.004", "12.50 EUR", ".5", "5.", ""};

    /** Optional members of the wrong kind, beside an amount of 1.00. */
    private static final String[] WRONG_KIND = {
        "\"CashBack\":2.00", "\"CashBack\":200", "\"CashBack\":true", "\"CashBack\":[\"2.00\"]",
        "\"TransactionType\":\"32\"", "\"CurrencyCode\":978", "\"MerchantID\":12345",
        "\"SuppressThankYouMessage\":1",
    };

    /** Requests that each family refuses with nothing sent. */
    static List<String> refused() {
        List<String> requests = new ArrayList<>();
        for (String amount : NOT_DECIMAL) {
            requests.add(REQUIRED + ",\"Amount\":\"" + amount + "\"}");
            requests.add(REQUIRED + ",\"Amount\":\"1\",\"CashBack\":\"" + amount + "\"}");
        }
        for (String member : WRONG_KIND) {
            requests.add(REQUIRED + ",\"Amount\":\"1.00\"," + member + "}");
        }
        return requests;
    }

    /**
     * Amounts on halves of a cent, which round up to 1.01 and 0.29; null
     * members, which keep their defaults; a transaction type of 0x20.
     */
    static final String HALVES = REQUIRED + ",\"Amount\":\" 1.005 \",\"CashBack\":\"0.285\",\"TransactionType\":32,"
            + "\"CurrencyCode\":null,\"MerchantID\":null,\"EMVResponseFormat\":null}";
}
