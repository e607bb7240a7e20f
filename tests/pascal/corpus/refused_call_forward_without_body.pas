{ A forward declaration that never gets its body. }
procedure Later(n: integer); forward;

begin
  Later(1);
end.
