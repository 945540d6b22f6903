pbkdf2-sha256$0$zz$00
pbkdf2-sha256$2000000$00$00
