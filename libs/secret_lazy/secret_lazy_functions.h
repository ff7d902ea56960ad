/* The libsecret functions this project calls, one per line: each gets a forwarder (libs/lazy_forward).
   A function missing here fails the link with an undefined reference to it: add it. */
LAZY_FORWARD( secret_password_clear_sync )
LAZY_FORWARD( secret_password_free )
LAZY_FORWARD( secret_password_lookup_sync )
LAZY_FORWARD( secret_password_store_sync )
