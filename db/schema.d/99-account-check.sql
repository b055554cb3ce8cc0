-- The look at a logged-in account that the server puts just before a user's
-- statement, in the same pipeline and transaction on the user's own database
-- session (PostgreSQL; Firebird's server looks on its own connection). It
-- raises when the session's account may no longer work, or when a session
-- logged in as an administrator is one no longer; the server then looks at
-- the account itself and answers as it does for any refusal or demotion.
-- The account is the one the session's database role is made for
-- ("<prefix>_u<code>"). Only a transaction reading committed rows sees the
-- account as it stands now: in any other it raises as well. The owner's
-- rights; executed only by the users' classes (granted with their tables).
@postgresql CREATE OR REPLACE FUNCTION tarvo_account_check(p_admin boolean) RETURNS boolean LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $tarvo$ DECLARE v_ok boolean; BEGIN IF current_setting('transaction_isolation') <> 'read committed' THEN RAISE EXCEPTION 'the account is looked at in committed rows only' USING ERRCODE = 'TRV01'; END IF; SELECT NOT COALESCE(u.arc, false) AND COALESCE(u.account_active, false) AND COALESCE(u.desktop_access, false) AND (NOT p_admin OR COALESCE(u.usrtype, 0) = 1) INTO v_ok FROM g_users u WHERE u.code = substring(session_user from '_u([0-9]{1,9})$')::integer; IF v_ok IS NOT TRUE THEN RAISE EXCEPTION 'the account has changed' USING ERRCODE = 'TRV02'; END IF; RETURN true; END $tarvo$;
@postgresql REVOKE ALL ON FUNCTION tarvo_account_check(boolean) FROM PUBLIC;
